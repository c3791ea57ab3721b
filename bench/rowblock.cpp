// Decoding of a select's rows: a 10,000-row block (id, code, name, amount, currency, date
// and a mostly null note) decoded into the pre-created slots of a statement's record list,
// against a plain TXData read of the same bytes that keeps nothing (the baseline, same run).
// Last line: RESULT name=rowblock value=<ms per block> baseline=<ms per block of the plain
// read> ratio=<value/baseline>; lower is better, the target is a ratio of 2 or less.
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchTiming.h"
#include "SQLRowBlock.h"
#include "TXData.h"
#include "TXSQL.h"

namespace {

constexpr int kRows = 10'000;

TXSQLStruct rowStruct() {
    TXSQLStruct st;
    st.addField("ID", sftInteger);
    st.addField("CODIGO", sftString, 20);
    st.addField("NOME", sftString, 60);
    st.addField("PESO", sftFloat);
    st.addField("PRECO", sftCurrency);
    st.addField("DATA", sftDateTime);
    st.addField("OBS", sftString, 200);
    return st;
}

QByteArray fieldList(const TXSQLStruct& st) {
    TXData out;
    st.saveFieldList(out);
    return out.finish();
}

QByteArray rowBlock(const TXSQLStruct& st) {
    TXData out;
    SQLRowBlock::writeHeader(out, 0, kRows);
    for (int row = 0; row < kRows; ++row) {
        SQLRowBlock::writeRow(
            out, st,
            {XVariant::fromInt64(1'000'000LL + row),
             XVariant::fromBytes("PL-" + QByteArray::number(row)),
             XVariant::fromString(QStringLiteral("Semente de milho híbrido lote %1").arg(row)),
             XVariant::fromDouble(row * 1.25L), XVariant::fromCurrencyScaled(row * 10'000LL),
             XVariant::fromDate(45000.5L + row),
             row % 10 ? XVariant::null() : XVariant::fromBytes("observação")});
    }
    return out.finish();
}

// Decodes the block into a fresh statement, as a select's rows arrive.
qint64 decodeIntoRecordList(const QByteArray& fields, const QByteArray& block) {
    TXSQL sql;
    TXData fieldReader(fields);
    sql.loadStructure(kRows, fieldReader);
    TXData in(block);
    sql.loadRowBlock(in);
    return sql.loadedCount();
}

// Reads the same bytes value by value, keeping nothing.
qint64 plainRead(const TXSQLStruct& st, const QByteArray& block) {
    TXData in(block);
    qint64 check = in.getInt() + in.getInt() + in.getInt();
    for (int row = 0; row < kRows; ++row) {
        if (!in.getBool()) continue;
        check += in.getInt();
        for (int f = 0; f < st.fieldCount(); ++f) {
            if (in.getBool()) continue;
            switch (st.field(f).type()) {
                case sftString:
                case sftBlob:
                    check += in.getStringBytes().size();
                    break;
                case sftInteger:
                case sftCurrency:
                    check += in.getInt64();
                    break;
                case sftFloat:
                case sftDateTime:
                    check += qint64(in.getExtended());
                    break;
                case sftUnknown:
                    break;
            }
        }
    }
    return check;
}

}  // namespace

int main() {
    const TXSQLStruct st = rowStruct();
    const QByteArray fields = fieldList(st);
    const QByteArray block = rowBlock(st);
    volatile qint64 sink = 0;

    const double decodeNs =
        BenchTiming::bestNsPerRun([&] { sink = sink + decodeIntoRecordList(fields, block); });
    const double readNs = BenchTiming::bestNsPerRun([&] { sink = sink + plainRead(st, block); });

    std::printf("block: %lld bytes, %d rows\n", static_cast<long long>(block.size()), kRows);
    std::printf("RESULT name=rowblock value=%.3f baseline=%.3f ratio=%.3f\n", decodeNs / 1e6,
                readNs / 1e6, decodeNs / readNs);
    return 0;
}
