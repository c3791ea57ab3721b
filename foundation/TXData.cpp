#include "TXData.h"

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

// How a variant's value follows its type code on the wire, and how it reads back.
struct VariantLayout {
    quint64 mask = 0;     // bytes of the little-endian integer at the value that hold it
    quint64 signBit = 0;  // the sign bit of a signed integer, else 0
    XVariant::Type type = XVariant::Empty;  // the type the code reads as
    quint8 size = 0;                        // bytes of the fixed-size part (a string's length)
    bool isString = false;
    bool isBoolean = false;  // any non-zero byte reads as true
};

constexpr int kLastTypeCode = XVariant::String;
// The layouts by type code; the entry after the last code stands for every higher code.
constexpr std::array<VariantLayout, kLastTypeCode + 2> makeLayouts() {
    using V = XVariant;
    constexpr quint64 all = ~quint64(0);
    std::array<VariantLayout, kLastTypeCode + 2> table{};  // any other code: nothing, empty
    table[V::Null].type = V::Null;
    const auto set = [&](V::Type code, quint8 size, quint64 mask, quint64 signBit) {
        table[code] = {mask, signBit, code, size, false, false};
    };
    for (V::Type code : {V::SmallInt, V::Integer, V::ShortInt})
        set(code, 4, 0xFFFF'FFFF, 0x8000'0000);
    set(V::LongWord, 4, 0xFFFF'FFFF, 0);
    set(V::Int64, 8, all, 0);
    set(V::Currency, 8, all, 0);
    // an extended keeps its first 8 bytes as they are
    for (V::Type code : {V::Single, V::Double, V::Date}) set(code, TXData::kExtendedSize, all, 0);
    set(V::Byte, 1, 0xFF, 0);
    set(V::Word, 2, 0xFFFF, 0);
    set(V::Boolean, 1, 0xFF, 0);
    table[V::Boolean].isBoolean = true;
    for (V::Type code : {V::OleStr, V::StrArg, V::String}) {
        set(code, 4, 0, 0);
        table[code].isString = true;
    }
    return table;
}
constexpr auto kLayouts = makeLayouts();

const VariantLayout& layoutOf(quint16 code) {
    return kLayouts[std::min<size_t>(code, kLastTypeCode + 1)];
}

// Bytes copied from a number's storage when the buffer has room to spare: enough for every
// fixed-size value, and within what a value lets us read.
constexpr qint32 kFixedCopy = 16;
static_assert(kFixedCopy >= TXData::kExtendedSize && kFixedCopy <= XVariant::kInlineCapacity);

// Bytes a variant is decoded from in one piece: the code, a string's length and a string
// held inline, which is more than any fixed-size value needs.
constexpr qint32 kVariantWindow = 2 + 4 + XVariant::kInlineCapacity;

// Decodes the variant at the start of `window`, which holds kVariantWindow readable bytes of
// which the first `left` are the reader's bytes from Pos (`bytes`); a string longer than the
// window is copied from `bytes`. Advances `pos` past the variant.
inline XVariant decodeVariant(const char* window, const char* bytes, qint32 left, qint32& pos) {
    quint16 code = 0;
    std::memcpy(&code, window, 2);
    const VariantLayout& layout = layoutOf(code);
    if (left - 2 < layout.size) throw XException(kGetError);
    const char* value = window + 2;
    if (layout.isString) {
        qint32 n = 0;
        std::memcpy(&n, value, 4);
        if (n < 0 || n > left - 6) throw XException(kGetSError);
        pos += 6 + n;
        if (n <= XVariant::kInlineCapacity)
            return XVariant::fromInlineBytes(value + 4, n, layout.type);
        return XVariant::fromBytesCopy(bytes + 6, n, layout.type);
    }
    quint64 raw = 0;
    std::memcpy(&raw, value, 8);
    const quint64 integer = ((raw & layout.mask) ^ layout.signBit) - layout.signBit;
    pos += 2 + layout.size;
    return XVariant::fromNumberBytes(value, qint64(layout.isBoolean ? integer != 0 : integer),
                                     layout.type);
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
    const VariantLayout& layout = layoutOf(code);
    if (out_ && qint64(pos_) - 1 + kVariantWindow <= size_) {
        // Room to spare: copy a fixed block (no call, no loop) and keep the bytes the value
        // needs; the rest is overwritten by the next item or cut by finish().
        char* p = out_ + pos_ - 1;
        if (!layout.isString) {
            std::memcpy(p, &code, 2);
            std::memcpy(p + 2, v.payloadBytes(), kFixedCopy);
            pos_ += 2 + layout.size;
            return;
        }
        const QByteArrayView text = v.bytesView();
        if (text.data() == v.payloadBytes()) {  // a string held inside the value
            const qint32 n = qint32(text.size());
            std::memcpy(p, &code, 2);
            std::memcpy(p + 2, &n, 4);
            std::memcpy(p + 6, text.data(), XVariant::kInlineCapacity);
            pos_ += 6 + n;
            return;
        }
    }
    putVariantExactly(v);
}

void TXData::putVariantExactly(const XVariant& v) {
    const quint16 code = v.type();
    const VariantLayout& layout = layoutOf(code);
    if (layout.isString) {
        const QByteArrayView text = v.bytesView();
        const qint32 n = qint32(text.size());
        char* p = room(6 + n);
        std::memcpy(p, &code, 2);
        std::memcpy(p + 2, &n, 4);
        std::memcpy(p + 6, text.data(), size_t(n));
        return;
    }
    char* p = room(2 + layout.size);
    std::memcpy(p, &code, 2);
    std::memcpy(p + 2, v.payloadBytes(), size_t(layout.size));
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

QByteArrayView TXData::getStringView() {
    qint32 n = 0;
    const char* p = takeString(n);
    return QByteArrayView(p, n);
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
    const qint32 left = remaining();
    if (left < kVariantWindow) return getVariantNearEnd();
    const char* at = buf_.constData() + pos_ - 1;
    return decodeVariant(at, at, left, pos_);
}

XVariant TXData::getVariantNearEnd() {
    // Decodes from a copy padded with zeros, so that the whole window stays readable.
    const char* at = buf_.constData() + pos_ - 1;
    const qint32 left = remaining();
    char window[kVariantWindow] = {};
    if (left > 0) std::memcpy(window, at, size_t(left));
    return decodeVariant(window, at, left, pos_);
}
