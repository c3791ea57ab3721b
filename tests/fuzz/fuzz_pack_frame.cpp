// Feeds arbitrary bytes to the frame reader of the packet transport, in chunks whose size
// the first input byte picks, through a small receive queue that has to wrap and grow.
// Every frame taken must re-encode to exactly the bytes it was taken from; everything else
// must end in an XException, never in a read out of bounds.
#include <QtEndian>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "TXBuffer.h"
#include "TXPackFrame.h"
#include "XException.h"

namespace {

constexpr quint32 kMaxLength = 1 << 16;  // keeps inputs from asking for 64 MiB frames

// The next whole frame at the head of the queue, or an empty array.
QByteArray peekFrame(TXBuffer& queue) {
    const char* lengthField = queue.head(4);
    if (!lengthField) return {};
    const quint32 length = qFromLittleEndian<quint32>(lengthField);
    if (length < TXPackFrame::kMinLength || length > kMaxLength) return {};
    const char* frame = queue.head(qsizetype(length));
    return frame ? QByteArray(frame, qsizetype(length)) : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = size_t(data[0] % 64) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t total = size - 1;

    TXBuffer queue(16);
    const TXPackFrame::Reader reader(kMaxLength);
    try {
        for (size_t offset = 0; offset < total; offset += chunk) {
            queue.append(bytes + offset, qsizetype(std::min(chunk, total - offset)));
            for (;;) {
                const QByteArray expected = peekFrame(queue);
                TXTCPPack pack;
                if (!reader.takeFrame(queue, pack)) break;
                if (TXPackFrame::encode(pack, kMaxLength) != expected) std::abort();
            }
        }
    } catch (const XException&) {
        // a malformed stream is refused
    }
    return 0;
}
