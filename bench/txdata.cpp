// Write and read of a typical row block through TXData: 1000 rows of a code, a name, an
// int64 id, an extended amount, a null, a date and an integer, as variants (the form rows
// travel in). The baseline is a memcpy of the same bytes in the same run.
// Last line: RESULT name=txdata value=<MB/s> baseline=<MB/s of memcpy> ratio=<value/baseline>,
// where value counts the block's bytes once per write plus read.
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "BenchTiming.h"
#include "TXData.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 7;

std::vector<XVariant> makeRows() {
    std::vector<XVariant> values;
    values.reserve(size_t(kRows) * kColumns);
    for (int row = 0; row < kRows; ++row) {
        values.push_back(XVariant::fromBytes("CODE-" + QByteArray::number(row)));
        values.push_back(
            XVariant::fromString(QStringLiteral("Semente de milho híbrido lote %1").arg(row)));
        values.push_back(XVariant::fromInt64(1'000'000'000LL + row));
        values.push_back(XVariant::fromDouble(row * 1.25L));
        values.push_back(XVariant::null());
        values.push_back(XVariant::fromDate(45000.5L + row));
        values.push_back(XVariant::fromInt(row % 17));
    }
    return values;
}

QByteArray writeBlock(const std::vector<XVariant>& values) {
    TXData out;
    out.putInt(kRows);
    for (const XVariant& v : values) out.putVariant(v);
    return out.finish();
}

qint64 readBlock(const QByteArray& bytes) {
    TXData in(bytes);
    qint64 check = in.getInt();
    while (!in.atEnd()) check += qint64(in.getVariant().type());
    return check;
}

double megabytesPerSecond(qsizetype bytes, double ns) {
    return double(bytes) / ns * 1e9 / 1e6;
}

}  // namespace

int main() {
    const std::vector<XVariant> values = makeRows();
    const QByteArray block = writeBlock(values);
    volatile qint64 sink = 0;

    const double writeNs =
        BenchTiming::bestNsPerRun([&] { sink = sink + writeBlock(values).size(); });
    const double readNs = BenchTiming::bestNsPerRun([&] { sink = sink + readBlock(block); });
    QByteArray copy(block.size(), Qt::Uninitialized);
    const double copyNs = BenchTiming::bestNsPerRun([&] {
        std::memcpy(copy.data(), block.constData(), size_t(block.size()));
        sink = sink + copy[copy.size() / 2];
    });

    const double write = megabytesPerSecond(block.size(), writeNs);
    const double read = megabytesPerSecond(block.size(), readNs);
    const double value = megabytesPerSecond(block.size(), (writeNs + readNs) / 2);
    const double baseline = megabytesPerSecond(block.size(), copyNs);
    std::printf("block: %lld bytes, %d rows\n", static_cast<long long>(block.size()), kRows);
    std::printf("write: %.1f MB/s, read: %.1f MB/s\n", write, read);
    std::printf("RESULT name=txdata value=%.1f baseline=%.1f ratio=%.4f\n", value, baseline,
                value / baseline);
    return 0;
}
