/*
 * Builds and parses the frames laid out in the header. encode() writes the fields in order through
 * putLE, and decode() reads them back through FieldReader, which bounds every read by the frame
 * length. Reader::takeFrame checks the length field, waits for the whole frame in the queue, and
 * only then decodes and removes it.
 */
#include "TXPackFrame.h"

#include <QtEndian>
#include <cstring>

#include "Cp1252.h"
#include "XException.h"

namespace TXPackFrame {

namespace {

QByteArray encodeName(const QString& name, const char* what) {
    const QByteArray bytes = Cp1252::encode(name);
    // The limit is 255 because the frame stores the name length in one byte. The message quotes at
    // most 40 characters of the name.
    if (bytes.size() > kMaxNameLength)
        throw XException(QStringLiteral("%1 name longer than %2 bytes: %3")
                             .arg(QLatin1String(what))
                             .arg(kMaxNameLength)
                             .arg(name.left(40)));
    return bytes;
}

template <typename T>
void putLE(char*& out, T value) {
    // Advances out past the value, so successive calls lay the fields end to end.
    qToLittleEndian(value, out);
    out += sizeof(T);
}

// Reads the fields of one frame, never past its end.
class FieldReader {
public:
    FieldReader(const char* frame, quint32 length) : p_(frame), end_(frame + length) {}

    template <typename T>
    T number() {
        need(sizeof(T));
        const T value = qFromLittleEndian<T>(p_);
        p_ += sizeof(T);
        return value;
    }
    const char* bytes(quint32 n) {
        need(n);
        const char* start = p_;
        p_ += n;
        return start;
    }
    bool atEnd() const { return p_ == end_; }

private:
    void need(quint32 n) const {
        // Compared in 64 bits. For example, with 3 bytes left a 4-byte read throws instead of
        // reading past the end.
        if (quint64(end_ - p_) < n)
            throw XException(QStringLiteral("Malformed frame: fields overrun the frame length"));
    }

    const char* p_;
    const char* end_;
};

}  // namespace

QByteArray encode(const TXTCPPack& pack, quint32 maxLength) {
    const QByteArray service = encodeName(pack.service, "Service");
    const QByteArray command = encodeName(pack.command, "Command");
    // Summed in 64 bits so that the sum cannot wrap before the check, which then guarantees that
    // the value fits the 32-bit length field. For example, service "AB", command "GET" and 10 data
    // bytes give 16 + 2 + 3 + 10 = 31.
    const quint64 length =
        kMinLength + quint64(service.size()) + quint64(command.size()) + quint64(pack.data.size());
    if (length > maxLength)
        throw XException(QStringLiteral("Frame of %1 bytes exceeds the maximum of %2 bytes")
                             .arg(length)
                             .arg(maxLength));

    // Left uninitialised because the writes below cover exactly length bytes.
    QByteArray frame(qsizetype(length), Qt::Uninitialized);
    char* out = frame.data();
    putLE<quint32>(out, quint32(length));
    putLE<quint16>(out, pack.clientID);
    putLE<quint16>(out, pack.code);
    *out++ = char(quint8(service.size()));
    std::memcpy(out, service.constData(), size_t(service.size()));
    out += service.size();
    *out++ = char(quint8(command.size()));
    std::memcpy(out, command.constData(), size_t(command.size()));
    out += command.size();
    putLE<quint32>(out, quint32(pack.data.size()));
    if (!pack.data.isEmpty()) std::memcpy(out, pack.data.constData(), size_t(pack.data.size()));
    out += pack.data.size();
    // Written last, in the final 2 bytes, where a sender can overwrite it after framing.
    putLE<quint16>(out, pack.packID);
    return frame;
}

TXTCPPack decode(const char* frame, quint32 length) {
    FieldReader in(frame, length);
    TXTCPPack pack;
    // The length field is skipped, since the caller passes the length it has already checked.
    in.number<quint32>();
    pack.clientID = in.number<quint16>();
    pack.code = in.number<quint16>();
    const quint8 serviceLength = in.number<quint8>();
    pack.service = Cp1252::decode(in.bytes(serviceLength), serviceLength);
    const quint8 commandLength = in.number<quint8>();
    pack.command = Cp1252::decode(in.bytes(commandLength), commandLength);
    const quint32 dataLength = in.number<quint32>();
    pack.data = QByteArray(in.bytes(dataLength), qsizetype(dataLength));
    pack.packID = in.number<quint16>();
    if (!in.atEnd())
        throw XException(QStringLiteral("Malformed frame: fields end before the frame length"));
    return pack;
}

bool Reader::takeFrame(TXBuffer& queue, TXTCPPack& pack) const {
    const char* lengthField = queue.head(4);
    if (!lengthField) return false;
    const quint32 length = qFromLittleEndian<quint32>(lengthField);
    // Checked before waiting for the rest, so a corrupt length fails at once instead of stalling
    // the queue.
    if (length < kMinLength || length > maxLength_)
        throw XException(QStringLiteral("Invalid frame length %1 (must be %2 to %3)")
                             .arg(length)
                             .arg(kMinLength)
                             .arg(maxLength_));
    const char* frame = queue.head(qsizetype(length));
    if (!frame) return false;
    pack = decode(frame, length);
    // Removed only after decode succeeds, so a throw leaves the queue as it was.
    queue.remove(qsizetype(length));
    return true;
}

}  // namespace TXPackFrame
