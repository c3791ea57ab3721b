/*
 * Writes a select's row block into TXData and reads its rows back. The writer emits the header,
 * then one present or absent flag per row slot. Each present row carries the version, then a null
 * flag and a typed value per field. readRow() decodes one row after its caller has read the
 * present flag, building each value in place in an SQLValueStore.
 */
#include "SQLRowBlock.h"

#include "TXData.h"
#include "XException.h"

namespace SQLRowBlock {

void writeHeader(TXData& out, qint32 start, qint32 count) {
    out.putInt(kVersion);
    out.putInt(count);
    // With count 0 no start row follows, so a reader must check the count before reading it.
    if (count > 0) out.putInt(start);
}

void writeRow(TXData& out, const TXSQLStruct& structure, const std::vector<XVariant>& values) {
    out.putBool(true);
    out.putInt(kVersion);
    for (int i = 0; i < structure.fieldCount(); ++i) {
        // Values past the end of the vector are taken as a default XVariant, so a short vector
        // still gives one entry per field.
        const XVariant& v = size_t(i) < values.size() ? values[size_t(i)] : XVariant();
        const bool isNull = v.isNullOrEmpty();
        out.putBool(isNull);
        if (isNull) continue;
        switch (structure.field(i).type()) {
            case sftString:
            case sftBlob:
                out.putString(v.toBytes());
                break;
            case sftInteger:
                out.putInt64(v.toInt64());
                break;
            case sftCurrency:
                out.putCurrencyScaled(v.toCurrencyScaled());
                break;
            case sftFloat:
            case sftDateTime:
                out.putExtended(v.toExtended());
                break;
            // Writes only the is-null flag, matching readRow's unknown case, which reads no
            // payload.
            case sftUnknown:
                break;
        }
    }
}

void writeAbsentRow(TXData& out) {
    out.putBool(false);
}

XVariant* readRow(TXData& in, const TXSQLStruct& structure, SQLValueStore& store) {
    const qint32 version = in.getInt();
    // The version is checked before any value is constructed, so a wrong version leaves the store
    // unchanged.
    if (version != kVersion)
        throw XException(QStringLiteral("Incorrect version in TXSQLRecordLoadFromData ") +
                         QString::number(version) + QLatin1Char(' ') + QString::number(in.size()));
    XVariant* first = nullptr;
    for (int i = 0; i < structure.fieldCount(); ++i) {
        XVariant* v = nullptr;
        if (in.getBool()) {
            // Every field takes one slot, null or not, and emplace() fills one array in order. So
            // field i sits at first + i; a row larger than the room left raises instead.
            v = store.emplace([] { return XVariant::null(); });
        } else {
            switch (structure.field(i).type()) {
                case sftString:
                case sftBlob:
                    // The value is read inside make(), so a read error is raised before
                    // construction. The slot then stays unconstructed and the array's size is
                    // unchanged.
                    v = store.emplace([&] {
                        const QByteArrayView bytes = in.getStringView();
                        return XVariant::fromBytesCopy(bytes.data(), bytes.size());
                    });
                    break;
                case sftInteger:
                    v = store.emplace([&] { return XVariant::fromInt64(in.getInt64()); });
                    break;
                case sftCurrency:
                    v = store.emplace(
                        [&] { return XVariant::fromCurrencyScaled(in.getCurrencyScaled()); });
                    break;
                case sftFloat:
                    v = store.emplace([&] { return XVariant::fromDouble(in.getExtended()); });
                    break;
                case sftDateTime:
                    // Date-time uses the same extended encoding as float; only the XVariant
                    // factory differs.
                    v = store.emplace([&] { return XVariant::fromDate(in.getExtended()); });
                    break;
                case sftUnknown:
                    v = store.emplace([] { return XVariant(); });
                    break;
            }
        }
        if (i == 0) first = v;
    }
    return first;
}

}  // namespace SQLRowBlock
