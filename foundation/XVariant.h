#pragma once
// A typed value that keeps its wire type code, so that a value read from a TXData body
// and written again gives the same bytes (a currency stays a currency, a 16-bit integer
// stays type 2). Strings are held as their Windows-1252 bytes; blobs travel the same way.
// Strings of up to kInlineCapacity bytes are stored inside the value itself, so the short
// texts of a row block cost no allocation; longer ones share a QByteArray.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <cstring>

class XVariant {
public:
    // Wire type codes of the variant encoding.
    enum Type : quint16 {
        Empty = 0,
        Null = 1,
        SmallInt = 2,  // 16-bit integer
        Integer = 3,   // 32-bit integer
        Single = 4,    // carried as an extended
        Double = 5,    // carried as an extended
        Currency = 6,  // value x 10000 as a 64-bit integer
        Date = 7,      // days since 1899-12-30, carried as an extended
        OleStr = 8,    // string
        Boolean = 11,
        ShortInt = 16,  // 8-bit signed integer
        StrArg = 72,    // string
        Byte = 17,
        Word = 18,
        LongWord = 19,  // 32-bit unsigned, carried as a 32-bit integer
        Int64 = 20,
        String = 256,
    };

    enum class Kind { Empty, Null, Integer, Float, Currency, Date, String, Boolean };

    XVariant() noexcept : inlineSize_(0), onHeap_(false) { value_.i = 0; }
    XVariant(const XVariant& o) noexcept;
    XVariant(XVariant&& o) noexcept {
        // QByteArray is relocatable: its bytes move over and the source keeps an empty string.
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&o), sizeof(XVariant));
        if (o.onHeap_) {
            o.onHeap_ = false;
            o.inlineSize_ = 0;
        }
    }
    XVariant& operator=(const XVariant& o) noexcept;
    XVariant& operator=(XVariant&& o) noexcept;
    ~XVariant() {
        if (onHeap_) value_.heap.~QByteArray();
    }

    static XVariant null() noexcept { return XVariant(Null); }
    static XVariant fromInt(qint32 v);
    static XVariant fromInt64(qint64 v);
    // An integer of one of the integer type codes; the value is cut to that type's width.
    static XVariant fromInteger(Type t, qint64 v);
    static XVariant fromBool(bool v) noexcept {
        XVariant r(Boolean);
        r.value_.i = v ? 1 : 0;
        return r;
    }
    static XVariant fromDouble(long double v, Type t = Double);
    static XVariant fromCurrencyScaled(qint64 valueTimes10000) noexcept {
        XVariant r(Currency);
        r.value_.i = valueTimes10000;
        return r;
    }
    static XVariant fromCurrency(double v);
    static XVariant fromDate(long double days);
    static XVariant fromDateTime(const QDateTime& moment);
    // Text is encoded to Windows-1252; raises XException for characters it cannot hold.
    static XVariant fromString(const QString& text);
    static XVariant fromBytes(QByteArray bytes, Type t = String);
    // A string copied from bytes the caller keeps (e.g. straight out of a receive buffer).
    static XVariant fromBytesCopy(const char* bytes, qsizetype size, Type t = String) {
        XVariant r(stringType(t));
        if (size > kInlineCapacity) {
            r.setHeapBytes(bytes, size);
        } else {
            if (size > 0) std::memcpy(r.value_.text, bytes, size_t(size));
            r.inlineSize_ = quint8(size);
        }
        return r;
    }
    // The decoder's factories copy a fixed number of bytes from `bytes` (kInlineCapacity for a
    // string, 10 for a number) and keep the ones the value needs: no call and no loop.
    // A string of type t (a string type) of `size` <= kInlineCapacity bytes.
    static XVariant fromInlineBytes(const char* bytes, qsizetype size, Type t) noexcept {
        XVariant r(t);
        std::memcpy(r.value_.text, bytes, kInlineCapacity);
        r.inlineSize_ = quint8(size);
        return r;
    }
    // A value of type t (empty, null or a number type) whose storage is the 10 bytes at
    // `bytes` with the first 8 replaced by `leading`: for the float types the extended's own
    // first 8 bytes; for the integer types the value as read, kept whole even outside the
    // type's range, so that writing it again gives the same bytes.
    static XVariant fromNumberBytes(const char* bytes, qint64 leading, Type t) noexcept {
        XVariant r(t);
        std::memcpy(r.value_.extended, bytes, sizeof r.value_.extended);
        r.value_.i = leading;
        return r;
    }

    // Type code as written on the wire; unknown codes never get here (they read as Empty).
    Type type() const { return type_; }
    static Kind kindOf(Type t);
    Kind kind() const { return kindOf(type_); }
    static bool isKnownType(quint16 code);

    bool isEmpty() const { return type_ == Empty; }
    bool isNull() const { return type_ == Null; }
    bool isNullOrEmpty() const { return type_ == Empty || type_ == Null; }

    // Conversions; null and empty give 0, "" or false. Strings are parsed when they hold a
    // number; otherwise numeric conversions give 0.
    qint64 toInt64() const;
    qint32 toInt() const { return qint32(toInt64()); }
    long double toExtended() const;
    double toDouble() const { return double(toExtended()); }
    qint64 toCurrencyScaled() const;
    bool toBool() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;  // strings: their bytes; other kinds: the text form in 1252
    QString toString() const;    // the text form with the library's Brazilian settings

    // Raw storage for the encoder.
    qint64 rawInt() const { return value_.i; }
    long double rawFloat() const;
    // The value's own storage, from which kInlineCapacity bytes may always be read. A number's
    // wire value starts here (an integer's little-endian bytes, of which the encoder keeps the
    // type's width, or the 10 bytes of an extended), and so do the bytes of a string held
    // inline (then bytesView().data() == payloadBytes()).
    const char* payloadBytes() const { return value_.text; }
    // The bytes of a string; valid while this value lives unchanged.
    QByteArrayView bytesView() const {
        return onHeap_ ? QByteArrayView(value_.heap) : QByteArrayView(value_.text, inlineSize_);
    }
    QByteArray rawBytes() const;

    static constexpr int kInlineCapacity = 56;

    // Same kind of value and same value: numbers compare numerically across integer,
    // float and currency kinds, strings by their bytes, null equals null.
    bool operator==(const XVariant& o) const;
    bool operator!=(const XVariant& o) const { return !(*this == o); }

private:
    explicit XVariant(Type t) noexcept : XVariant() { type_ = t; }
    void setFloat(long double v);
    void setHeapBytes(const char* bytes, qsizetype size);
    // The float and string types keep their own code; anything else becomes the usual one.
    static Type floatType(Type t) { return (t == Single || t == Date) ? t : Double; }
    static Type stringType(Type t) { return (t == OleStr || t == StrArg) ? t : String; }

    // One of: an integer (integer, boolean and currency kinds), the 10 extended bytes (float
    // and date kinds), the bytes of a short string, or a longer string's shared QByteArray.
    union Value {
        Value() {}
        ~Value() {}
        qint64 i;
        char extended[10];
        char text[kInlineCapacity];
        QByteArray heap;
    } value_;
    Type type_ = Empty;
    quint8 inlineSize_;  // bytes of text used by an inline string
    bool onHeap_;        // value_.heap is constructed
};
static_assert(sizeof(XVariant) <= 64, "XVariant keeps strings inline without growing");
