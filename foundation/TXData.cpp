#include "TXData.h"

#include <QtEndian>
#include <array>
#include <cfloat>
#include <cstring>
#include <limits>
#include <utility>

#include "Cp1252.h"
#include "XException.h"

// The extended type is the x87 80-bit format; on this platform long double is exactly that.
static_assert(std::numeric_limits<long double>::digits == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 80-bit extended format");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TXData assumes a little-endian host");

namespace {
const QString kGetError = QStringLiteral("Get error - bigger than pack");
const QString kGetSError = QStringLiteral("GetS error - bigger than pack");
const QString kGetS0Error = QStringLiteral("GetS0 error - bigger than pack");
constexpr qint32 kInitialWriterSize = 1000;

// What follows the type code of a variant on the wire.
enum class Payload : quint8 { None, Boolean, Byte, Word, Int32, Int64, Extended, String };
// Bytes of the fixed-size part (a string's is its length).
constexpr qint32 kPayloadSize[] = {0, 1, 1, 2, 4, 8, TXData::kExtendedSize, 4};

constexpr int kLastTypeCode = XVariant::String;

// Bytes copied from a number's storage when the buffer has room to spare: enough for every
// fixed-size value, and within what a value lets us read.
constexpr qint32 kFixedCopy = 16;
static_assert(kFixedCopy >= TXData::kExtendedSize && kFixedCopy <= XVariant::kInlineCapacity);

constexpr std::array<Payload, kLastTypeCode + 1> makePayloadTable() {
    std::array<Payload, kLastTypeCode + 1> table{};  // Payload::None for every other code
    table[XVariant::SmallInt] = Payload::Int32;
    table[XVariant::Integer] = Payload::Int32;
    table[XVariant::ShortInt] = Payload::Int32;
    table[XVariant::LongWord] = Payload::Int32;
    table[XVariant::Single] = Payload::Extended;
    table[XVariant::Double] = Payload::Extended;
    table[XVariant::Date] = Payload::Extended;
    table[XVariant::Currency] = Payload::Int64;
    table[XVariant::Int64] = Payload::Int64;
    table[XVariant::OleStr] = Payload::String;
    table[XVariant::StrArg] = Payload::String;
    table[XVariant::String] = Payload::String;
    table[XVariant::Boolean] = Payload::Boolean;
    table[XVariant::Byte] = Payload::Byte;
    table[XVariant::Word] = Payload::Word;
    return table;
}
constexpr auto kPayloadTable = makePayloadTable();

Payload payloadOf(quint16 code) {
    return code <= kLastTypeCode ? kPayloadTable[code] : Payload::None;
}

}  // namespace

TXData::TXData() : buf_(kInitialWriterSize, Qt::Uninitialized), size_(kInitialWriterSize) {
    out_ = buf_.data();
}

TXData::TXData(const QByteArray& bytes) : buf_(bytes), size_(qint32(bytes.size())) {}

TXData::TXData(const TXData& o) : buf_(o.buf_), size_(o.size_), pos_(o.pos_) {
    if (o.out_) out_ = buf_.data();  // a writer's copy takes bytes of its own
}

TXData::TXData(TXData&& o) noexcept
    : buf_(std::move(o.buf_)), out_(std::exchange(o.out_, nullptr)), size_(o.size_), pos_(o.pos_) {}

TXData& TXData::operator=(const TXData& o) {
    if (this != &o) *this = TXData(o);
    return *this;
}

TXData& TXData::operator=(TXData&& o) noexcept {
    buf_ = std::move(o.buf_);
    out_ = std::exchange(o.out_, nullptr);
    size_ = o.size_;
    pos_ = o.pos_;
    return *this;
}

void TXData::setPos(qint32 pos1) {
    if (pos1 < 1 || pos1 > size_ + 1)
        throw XException(
            QStringLiteral("TXData position %1 out of 1..%2").arg(pos1).arg(size_ + 1));
    pos_ = pos1;
}

void TXData::makeRoom(qint32 n) {
    const qint64 needed = qint64(pos_) - 1 + n;
    if (needed > std::numeric_limits<qint32>::max())
        throw XException(QStringLiteral("TXData too large"));
    if (needed > size_) {
        // grow to the needed size plus one and a half times the current capacity
        const qint64 grown =
            std::min<qint64>(needed + qint64(size_) * 3 / 2, std::numeric_limits<qint32>::max());
        buf_.resize(grown);
        size_ = qint32(grown);
    }
    out_ = buf_.data();  // detaches from any copy handed out
}

void TXData::putBytes(const char* bytes, qint32 n) {
    if (n <= 0) return;
    std::memcpy(room(n), bytes, size_t(n));
}

void TXData::putString(const QByteArray& bytes) {
    const qint32 n = qint32(bytes.size());
    char* p = room(4 + n);
    std::memcpy(p, &n, 4);
    std::memcpy(p + 4, bytes.constData(), size_t(n));
}

void TXData::putString(const QString& text) {
    putString(Cp1252::encode(text));
}

void TXData::putString0(const QByteArray& bytes) {
    const qint32 n = qint32(bytes.size());
    char* p = room(n + 1);
    std::memcpy(p, bytes.constData(), size_t(n));
    p[n] = 0;
}

void TXData::putVariant(const XVariant& v) {
    const quint16 code = v.type();
    const Payload payload = payloadOf(code);
    if (payload == Payload::String) return putStringVariant(code, v);
    const qint32 n = kPayloadSize[size_t(payload)];
    if (out_ && qint64(pos_) - 1 + 2 + kFixedCopy <= size_) {
        // Room to spare: copy a fixed block (no call, no branch on the type) and keep the
        // bytes the type needs; the rest is overwritten by the next item or cut by finish().
        char* p = out_ + pos_ - 1;
        std::memcpy(p, &code, 2);
        std::memcpy(p + 2, v.payloadBytes(), kFixedCopy);
        pos_ += 2 + n;
        return;
    }
    char* p = room(2 + n);
    std::memcpy(p, &code, 2);
    std::memcpy(p + 2, v.payloadBytes(), size_t(n));
}

void TXData::putStringVariant(quint16 code, const XVariant& v) {
    const QByteArrayView text = v.bytesView();
    const qint32 n = qint32(text.size());
    const bool held = text.data() == v.payloadBytes();
    char* p = nullptr;
    if (held && out_ && qint64(pos_) - 1 + 6 + XVariant::kInlineCapacity <= size_) {
        // The same fixed-block copy for a string held inside the value.
        p = out_ + pos_ - 1;
        pos_ += 6 + n;
        std::memcpy(p + 6, text.data(), XVariant::kInlineCapacity);
    } else {
        p = room(6 + n);
        std::memcpy(p + 6, text.data(), size_t(n));
    }
    std::memcpy(p, &code, 2);
    std::memcpy(p + 2, &n, 4);
}

QByteArray TXData::finish() {
    size_ = pos_ - 1;
    buf_.truncate(size_);
    out_ = nullptr;  // the bytes are shared with the caller from here on
    return buf_;
}

QByteArray TXData::bytes() const {
    return out_ ? QByteArray(out_, pos_ - 1) : buf_.left(size_);
}

void TXData::throwReadError() {
    throw XException(kGetError);
}

QByteArray TXData::getBytes(qint32 n) {
    const char* p = take(n);
    return QByteArray(p, n);
}

const char* TXData::takeString(qint32& n) {
    n = getInt();
    if (n < 0 || n > remaining()) throw XException(kGetSError);
    const char* p = buf_.constData() + pos_ - 1;
    pos_ += n;
    return p;
}

QByteArray TXData::getStringBytes() {
    qint32 n = 0;
    const char* p = takeString(n);
    return QByteArray(p, n);
}

QString TXData::getString() {
    qint32 n = 0;
    const char* p = takeString(n);
    return Cp1252::decode(p, n);
}

QByteArray TXData::getString0() {
    const char* start = buf_.constData() + pos_ - 1;
    const qint32 left = remaining();
    const void* zero = left > 0 ? std::memchr(start, 0, size_t(left)) : nullptr;
    if (!zero) throw XException(kGetS0Error);
    const qint32 n = qint32(static_cast<const char*>(zero) - start);
    pos_ += n + 1;
    return QByteArray(start, n);
}

XVariant TXData::getVariant() {
    const quint16 code = getWord();
    const auto type = XVariant::Type(code);
    const Payload payload = payloadOf(code);
    if (payload == Payload::String) {
        const qint32 n = getInt();
        if (n < 0 || n > remaining()) throw XException(kGetSError);
        const char* p = take(n);
        return XVariant::fromBytesCopy(p, n, type);
    }
    const char* p = take(kPayloadSize[size_t(payload)]);
    switch (payload) {
        case Payload::None:
            return code == XVariant::Null ? XVariant::null() : XVariant();
        case Payload::Boolean:
            return XVariant::fromBool(*p != 0);  // any non-zero byte
        case Payload::Byte:
            return XVariant::fromRawInteger(type, quint8(*p));
        case Payload::Word:
            return XVariant::fromRawInteger(type, qFromLittleEndian<quint16>(p));
        case Payload::Int32:
            return XVariant::fromRawInteger(type, qFromLittleEndian<qint32>(p));
        case Payload::Int64:
            return XVariant::fromRawInteger(type, qFromLittleEndian<qint64>(p));
        case Payload::Extended:
            return XVariant::fromExtendedBytes(p, type);
        case Payload::String:
            break;
    }
    return {};
}
