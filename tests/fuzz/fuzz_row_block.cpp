// Feeds arbitrary bytes to the decoding of a select's rows: the first byte is the number of
// row slots, the rest a field list followed by row blocks (when the field list does not
// decode, the whole rest is read as row blocks of a structure with every field type). Every
// value of every slot is read afterwards. Anything malformed must end in an XException,
// never in a read out of bounds.
#include <cstdint>

#include "TXData.h"
#include "TXSQL.h"
#include "XException.h"

namespace {

QByteArray everyTypeFieldList() {
    TXSQLStruct st;
    for (int t = sftUnknown; t <= sftBlob; ++t)
        st.addField(QStringLiteral("F%1").arg(t), TXSQLStructDataType(t));
    TXData out;
    st.saveFieldList(out);
    return out.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const QByteArray fallback = everyTypeFieldList();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TXSQL sql;
    TXData in(bytes);
    try {
        sql.loadStructure(data[0], in);
    } catch (const XException&) {
        TXData fields(fallback);
        sql.loadStructure(data[0], fields);
        in.setPos(1);
    }
    sql.recordList().setComplete(false);
    while (!in.atEnd()) {
        try {
            sql.loadRowBlock(in);
        } catch (const XException&) {
            break;
        }
    }
    for (int row = 0; row < sql.recordCount(); ++row)
        for (int f = 0; f < sql.structure().fieldCount(); ++f)
            (void)sql.valueAt(row, sql.structure().field(f).name()).toString();
    return 0;
}
