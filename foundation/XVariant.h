#pragma once
// A typed value that keeps its wire type code, so that a value read from a TXData body
// and written again gives the same bytes (a currency stays a currency, a 16-bit integer
// stays type 2). Strings are held as their Windows-1252 bytes; blobs travel the same way.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class XVariant {
public:
    // Wire type codes of the variant encoding.
    enum Type : quint16 {
        Empty = 0,
        Null = 1,
        SmallInt = 2,   // 16-bit integer
        Integer = 3,    // 32-bit integer
        Single = 4,     // carried as an extended
        Double = 5,     // carried as an extended
        Currency = 6,   // value x 10000 as a 64-bit integer
        Date = 7,       // days since 1899-12-30, carried as an extended
        OleStr = 8,     // string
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

    XVariant() = default;
    static XVariant null();
    static XVariant fromInt(qint32 v);
    static XVariant fromInt64(qint64 v);
    // An integer of one of the integer type codes; the value is cut to that type's width.
    static XVariant fromInteger(Type t, qint64 v);
    // An integer as the decoder read it: the value is kept whole, so that writing it again
    // gives the same bytes even when it lies outside the type's range.
    static XVariant fromRawInteger(Type t, qint64 raw);
    static XVariant fromBool(bool v);
    static XVariant fromDouble(long double v, Type t = Double);
    static XVariant fromCurrencyScaled(qint64 valueTimes10000);
    static XVariant fromCurrency(double v);
    static XVariant fromDate(long double days);
    static XVariant fromDateTime(const QDateTime& moment);
    // Text is encoded to Windows-1252; raises XException for characters it cannot hold.
    static XVariant fromString(const QString& text);
    static XVariant fromBytes(QByteArray bytes, Type t = String);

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
    QByteArray toBytes() const;   // strings: their bytes; other kinds: the text form in 1252
    QString toString() const;     // the text form with the library's Brazilian settings

    // Raw storage for the encoder.
    qint64 rawInt() const { return i_; }
    long double rawFloat() const { return f_; }
    const QByteArray& rawBytes() const { return s_; }

    // Same kind of value and same value: numbers compare numerically across integer,
    // float and currency kinds, strings by their bytes, null equals null.
    bool operator==(const XVariant& o) const;
    bool operator!=(const XVariant& o) const { return !(*this == o); }

private:
    Type type_ = Empty;
    qint64 i_ = 0;
    long double f_ = 0;
    QByteArray s_;
};
