/*
 * These are the out-of-line parts of XVariant: copying and assignment that respect which union
 * member is live, factories that pick and narrow a type code, and conversions. Each conversion
 * dispatches on kind(). Integers and booleans read value_.i, floats and dates read the 10 extended
 * bytes, currency divides its scaled integer by 10000, and strings are parsed from their bytes.
 * Equality follows the same grouping.
 */
#include "XVariant.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Cp1252.h"
#include "XDateTime.h"

namespace {

// Text form of a float as the Brazilian settings show it: up to 15 significant digits,
// decimal comma.
QString floatText(long double v) {
    // The value is written with "g" to 15 significant digits, then the dot becomes a comma: 1.5
    // gives "1,5", and 1e20 keeps its exponent as "1e+20".
    return QString::number(double(v), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool parseFloat(QByteArrayView bytes, long double& out) {
    QByteArray t = bytes.trimmed().toByteArray();
    // Both "1,5" and "1.5" parse. A text with a thousands dot, such as "1.234,5", becomes
    // "1.234.5" and fails, answering false and leaving out untouched.
    t.replace(',', '.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok) out = d;
    return ok;
}

}  // namespace

XVariant::XVariant(const XVariant& o) noexcept {
    // A heap string copies only its QByteArray, which shares the bytes. Any other value, inline
    // text included, is duplicated byte for byte together with the whole object.
    if (o.onHeap_) {
        new (&value_.heap) QByteArray(o.value_.heap);
        type_ = o.type_;
        inlineSize_ = 0;
        onHeap_ = true;
    } else {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&o), sizeof(XVariant));
    }
}

XVariant& XVariant::operator=(const XVariant& o) noexcept {
    if (this != &o) {
        // Without the self check, destroying this would release a heap QByteArray before it is
        // copied from itself.
        this->~XVariant();
        new (this) XVariant(o);
    }
    return *this;
}

XVariant& XVariant::operator=(XVariant&& o) noexcept {
    if (this != &o) {
        this->~XVariant();
        // The move constructor clears o's onHeap_, so o's later destructor does not release the
        // bytes now held here.
        new (this) XVariant(std::move(o));
    }
    return *this;
}

XVariant XVariant::fromInt(qint32 v) {
    return fromInteger(Integer, v);
}
XVariant XVariant::fromInt64(qint64 v) {
    return fromInteger(Int64, v);
}

XVariant XVariant::fromInteger(Type t, qint64 v) {
    // Narrowing casts keep only the type's width: SmallInt with 40000 stores -25536, and Byte with
    // -1 stores 255. Any code not listed, Int64 included, falls to the default and becomes Int64.
    XVariant r(t);
    switch (t) {
        case SmallInt:
            r.value_.i = qint16(v);
            break;
        case Integer:
            r.value_.i = qint32(v);
            break;
        case ShortInt:
            r.value_.i = qint8(v);
            break;
        case Byte:
            r.value_.i = quint8(v);
            break;
        case Word:
            r.value_.i = quint16(v);
            break;
        case LongWord:
            r.value_.i = quint32(v);
            break;
        default:
            r.type_ = Int64;
            r.value_.i = v;
            break;
    }
    return r;
}

XVariant XVariant::fromDouble(long double v, Type t) {
    XVariant r(floatType(t));
    r.setFloat(v);
    return r;
}

XVariant XVariant::fromCurrency(double v) {
    // The scaled value is rounded half away from zero: 1.23456 becomes 12345.6 and then 12346.
    return fromCurrencyScaled(std::llround(v * 10000.0));
}

XVariant XVariant::fromDate(long double days) {
    return fromDouble(days, Date);
}

XVariant XVariant::fromDateTime(const QDateTime& moment) {
    return fromDate(XDateTime::toDays(moment));
}

XVariant XVariant::fromString(const QString& text) {
    return fromBytes(Cp1252::encode(text));
}

XVariant XVariant::fromBytes(QByteArray bytes, Type t) {
    // Short arrays are copied inline, so the value holds no allocation. Longer ones are moved into
    // the heap member and keep sharing the caller's buffer.
    if (bytes.size() <= kInlineCapacity) return fromBytesCopy(bytes.constData(), bytes.size(), t);
    XVariant r(stringType(t));
    new (&r.value_.heap) QByteArray(std::move(bytes));  // shared, not copied
    r.onHeap_ = true;
    return r;
}

void XVariant::setHeapBytes(const char* bytes, qsizetype size) {
    new (&value_.heap) QByteArray(bytes, size);
    onHeap_ = true;
}

long double XVariant::rawFloat() const {
    long double v = 0;
    // Only the 10 stored bytes are copied over a zeroed long double, so any further bytes of a
    // wider long double read as zero.
    std::memcpy(&v, value_.extended, sizeof value_.extended);
    return v;
}

void XVariant::setFloat(long double v) {
    static_assert(sizeof(long double) >= sizeof value_.extended);
    std::memcpy(value_.extended, &v, sizeof value_.extended);
}

QByteArray XVariant::rawBytes() const {
    return onHeap_ ? value_.heap : QByteArray(value_.text, inlineSize_);
}

XVariant::Kind XVariant::kindOf(Type t) {
    switch (t) {
        case Empty:
            return Kind::Empty;
        case Null:
            return Kind::Null;
        case SmallInt:
        case Integer:
        case ShortInt:
        case Byte:
        case Word:
        case LongWord:
        case Int64:
            return Kind::Integer;
        case Single:
        case Double:
            return Kind::Float;
        case Currency:
            return Kind::Currency;
        case Date:
            return Kind::Date;
        case OleStr:
        case StrArg:
        case String:
            return Kind::String;
        case Boolean:
            return Kind::Boolean;
    }
    // Codes outside the switch, which isKnownType also rejects, are treated as Empty.
    return Kind::Empty;
}

bool XVariant::isKnownType(quint16 code) {
    switch (code) {
        case Empty:
        case Null:
        case SmallInt:
        case Integer:
        case Single:
        case Double:
        case Currency:
        case Date:
        case OleStr:
        case Boolean:
        case ShortInt:
        case StrArg:
        case Byte:
        case Word:
        case LongWord:
        case Int64:
        case String:
            return true;
        default:
            return false;
    }
}

qint64 XVariant::toInt64() const {
    switch (kind()) {
        case Kind::Integer:
        case Kind::Boolean:
            return value_.i;
        case Kind::Float:
        case Kind::Date:
            // Rounding is half away from zero: 2.5 gives 3 and -2.5 gives -3. A Currency of 25000
            // is 2.5 and likewise gives 3.
            return std::llround(double(rawFloat()));
        case Kind::Currency:
            return std::llround(value_.i / 10000.0);
        case Kind::String: {
            bool ok = false;
            // A plain integer text is read exactly first. Otherwise a decimal-comma text such as
            // "2,5" goes through parseFloat and rounds to 3, and anything unparsable gives 0.
            const qint64 v = bytesView().trimmed().toLongLong(&ok);
            if (ok) return v;
            long double f = 0;
            return parseFloat(bytesView(), f) ? std::llround(double(f)) : 0;
        }
        default:
            return 0;
    }
}

long double XVariant::toExtended() const {
    switch (kind()) {
        case Kind::Integer:
        case Kind::Boolean:
            return value_.i;
        case Kind::Float:
        case Kind::Date:
            return rawFloat();
        case Kind::Currency:
            return value_.i / 10000.0L;
        case Kind::String: {
            long double f = 0;
            return parseFloat(bytesView(), f) ? f : 0;
        }
        default:
            return 0;
    }
}

qint64 XVariant::toCurrencyScaled() const {
    if (kind() == Kind::Currency) return value_.i;
    // Any other kind is scaled and rounded, so a Double of 1.5 gives 15000.
    return std::llround(double(toExtended() * 10000.0L));
}

bool XVariant::toBool() const {
    if (kind() == Kind::String) {
        const QByteArray t = bytesView().trimmed().toByteArray().toLower();
        // Only these texts are true after trimming and lowercasing: "S" and " TRUE " are true,
        // while "yes" and "0" are false.
        return t == "true" || t == "1" || t == "s" || t == "-1";
    }
    return toExtended() != 0;
}

QDateTime XVariant::toDateTime() const {
    if (isNullOrEmpty()) return {};
    // String bytes are read as Latin-1 and parsed as an ISO date; a text that is not ISO gives an
    // invalid QDateTime.
    if (kind() == Kind::String)
        return QDateTime::fromString(QString::fromLatin1(bytesView()), Qt::ISODate);
    return XDateTime::fromDays(toExtended());
}

QByteArray XVariant::toBytes() const {
    if (kind() == Kind::String) return rawBytes();
    return Cp1252::encode(toString());
}

QString XVariant::toString() const {
    switch (kind()) {
        case Kind::Empty:
        case Kind::Null:
            return {};
        case Kind::Integer:
            return QString::number(value_.i);
        case Kind::Boolean:
            return value_.i ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Float:
            return floatText(rawFloat());
        case Kind::Currency:
            return floatText(value_.i / 10000.0L);
        case Kind::Date: {
            const QDateTime m = XDateTime::fromDays(rawFloat());
            // A moment at exactly midnight shows only the date; any other time adds hours, minutes
            // and seconds.
            if (m.time().msecsSinceStartOfDay() == 0)
                return m.toString(QStringLiteral("dd/MM/yyyy"));
            return m.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        case Kind::String:
            return Cp1252::decode(bytesView().data(), bytesView().size());
    }
    return {};
}

bool XVariant::operator==(const XVariant& o) const {
    const Kind a = kind(), b = o.kind();
    // Null and Empty each equal only themselves, so Null differs from Empty and from every other
    // value.
    if (a == Kind::Null || b == Kind::Null || a == Kind::Empty || b == Kind::Empty) return a == b;
    // A string equals only another string with the same bytes, whatever its string type code, so
    // "1" never equals the integer 1.
    if (a == Kind::String || b == Kind::String) return a == b && bytesView() == o.bytesView();
    if ((a == Kind::Integer || a == Kind::Boolean) && (b == Kind::Integer || b == Kind::Boolean))
        return value_.i == o.value_.i;
    if (a == Kind::Currency && b == Kind::Currency) return value_.i == o.value_.i;
    // Every other mix compares as long double, so an Integer 2, a Double 2.0 and a Currency of
    // 20000 are all equal.
    return toExtended() == o.toExtended();
}
