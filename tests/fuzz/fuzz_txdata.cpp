// Feeds arbitrary bytes to the TXData reader: a short script at the front of the input picks
// the items to read, the rest is the body. Every read must either succeed within the body or
// raise XException; decoded variants are converted every way, and those whose encoding is
// exact must encode back to the bytes they were read from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "TXData.h"
#include "TXDataList.h"
#include "XException.h"

namespace {

// gap: how many bytes of the writer's room are left when the variant is written again, so
// that it lands both well inside the room and across its end.
void exerciseVariant(TXData& reader, int gap) {
    const qint32 start = reader.pos();
    const XVariant value = reader.getVariant();
    (void)value.toInt64();
    (void)value.toExtended();
    (void)value.toCurrencyScaled();
    (void)value.toBool();
    (void)value.toDateTime();
    (void)value.toString();
    try {
        (void)value.toBytes();
    } catch (const XException&) {
        // a text form outside Windows-1252 is refused, not mangled
    }
    // Booleans read any non-zero byte as true; every other known type, floats with whatever
    // bits they carry included, re-encodes to exactly the bytes it was read from.
    if (value.isEmpty() || value.kind() == XVariant::Kind::Boolean) return;
    TXData writer;
    const QByteArray filler(writer.size() - gap, 'f');
    writer.putBytes(filler.constData(), qint32(filler.size()));
    writer.putVariant(value);
    const QByteArray again = writer.finish().mid(filler.size());
    if (again != reader.bytes().mid(start - 1, reader.pos() - start)) abort();
}

void readItem(TXData& reader, quint8 op) {
    switch (op % 12) {
        case 0:
            reader.getByte();
            break;
        case 1:
            reader.getBool();
            break;
        case 2:
            reader.getWord();
            break;
        case 3:
            reader.getInt();
            break;
        case 4:
            reader.getInt64();
            break;
        case 5:
            reader.getExtended();
            break;
        case 6:
            reader.getBytes(op / 12);
            break;
        case 7:
            reader.getStringBytes();
            break;
        case 8:
            reader.getString();
            break;
        case 9:
            reader.getString0();
            break;
        case 10:
            exerciseVariant(reader, op / 12 * 4);
            break;
        case 11: {
            TXDataList list;
            list.load(reader);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t scriptLength = std::min<size_t>(size - 1, 1 + data[0] % 16);
    const uint8_t* script = data + 1;
    const QByteArray body(reinterpret_cast<const char*>(script + scriptLength),
                          qsizetype(size - 1 - scriptLength));
    TXData reader(body);
    try {
        for (size_t step = 0; scriptLength > 0 && !reader.atEnd() && step < 4096; ++step)
            readItem(reader, script[step % scriptLength]);
    } catch (const XException&) {
        // reading past the end of the body is reported, never performed
    }
    if (reader.pos() < 1 || reader.pos() > reader.size() + 1) abort();
    return 0;
}
