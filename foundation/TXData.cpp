#include "TXData.h"

#include <cfloat>
#include <cstring>
#include <limits>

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
}  // namespace

TXData::TXData() : buf_(kInitialWriterSize, Qt::Uninitialized), size_(kInitialWriterSize) {}

TXData::TXData(const QByteArray& bytes) : buf_(bytes), size_(qint32(bytes.size())) {}

void TXData::grow(qint32 n) {
    const qint64 needed = qint64(pos_) - 1 + n;
    if (needed > std::numeric_limits<qint32>::max()) throw XException(QStringLiteral("TXData too large"));
    // grow to the needed size plus one and a half times the current capacity
    const qint64 grown = std::min<qint64>(needed + qint64(size_) * 3 / 2, std::numeric_limits<qint32>::max());
    buf_.resize(grown);
    size_ = qint32(grown);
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

void TXData::putString(const QString& text) { putString(Cp1252::encode(text)); }

void TXData::putString0(const QByteArray& bytes) {
    const qint32 n = qint32(bytes.size());
    char* p = room(n + 1);
    std::memcpy(p, bytes.constData(), size_t(n));
    p[n] = 0;
}

void TXData::putVariant(const XVariant& v) {
    putWord(v.type());
    switch (v.type()) {
        case XVariant::Empty:
        case XVariant::Null: break;
        case XVariant::SmallInt:
        case XVariant::Integer:
        case XVariant::ShortInt:
        case XVariant::LongWord: putInt(qint32(v.rawInt())); break;
        case XVariant::Single:
        case XVariant::Double:
        case XVariant::Date: putExtended(v.rawFloat()); break;
        case XVariant::Currency:
        case XVariant::Int64: putInt64(v.rawInt()); break;
        case XVariant::OleStr:
        case XVariant::StrArg:
        case XVariant::String: putString(v.rawBytes()); break;
        case XVariant::Boolean:
        case XVariant::Byte: putByte(quint8(v.rawInt())); break;
        case XVariant::Word: putWord(quint16(v.rawInt())); break;
    }
}

QByteArray TXData::finish() {
    size_ = pos_ - 1;
    buf_.truncate(size_);
    return buf_;
}

void TXData::throwReadError() { throw XException(kGetError); }

QByteArray TXData::getBytes(qint32 n) {
    const char* p = take(n);
    return QByteArray(p, n);
}

QByteArray TXData::getStringBytes() {
    const qint32 n = getInt();
    if (n < 0 || n > remaining()) throw XException(kGetSError);
    const char* p = buf_.constData() + pos_ - 1;
    pos_ += n;
    return QByteArray(p, n);
}

QString TXData::getString() {
    const qint32 n = getInt();
    if (n < 0 || n > remaining()) throw XException(kGetSError);
    const char* p = buf_.constData() + pos_ - 1;
    pos_ += n;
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
    switch (code) {
        case XVariant::Null: return XVariant::null();
        case XVariant::SmallInt:
        case XVariant::Integer:
        case XVariant::ShortInt:
        case XVariant::LongWord:
            return XVariant::fromRawInteger(XVariant::Type(code), getInt());
        case XVariant::Single:
        case XVariant::Double:
        case XVariant::Date: return XVariant::fromDouble(getExtended(), XVariant::Type(code));
        case XVariant::Currency: return XVariant::fromCurrencyScaled(getInt64());
        case XVariant::Int64: return XVariant::fromInt64(getInt64());
        case XVariant::OleStr:
        case XVariant::StrArg:
        case XVariant::String: return XVariant::fromBytes(getStringBytes(), XVariant::Type(code));
        case XVariant::Boolean: return XVariant::fromBool(getByte() != 0);
        case XVariant::Byte: return XVariant::fromInteger(XVariant::Byte, getByte());
        case XVariant::Word: return XVariant::fromInteger(XVariant::Word, getWord());
        default: return {};  // empty and unknown codes carry nothing
    }
}
