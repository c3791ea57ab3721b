#include "XVariant.h"

#include <cmath>

#include "Cp1252.h"
#include "XDateTime.h"

namespace {

// Text form of a float as the Brazilian settings show it: up to 15 significant digits,
// decimal comma.
QString floatText(long double v) {
    return QString::number(double(v), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool parseFloat(const QByteArray& bytes, long double& out) {
    QByteArray t = bytes.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok) out = d;
    return ok;
}

}  // namespace

XVariant XVariant::null() {
    XVariant v;
    v.type_ = Null;
    return v;
}

XVariant XVariant::fromInt(qint32 v) { return fromInteger(Integer, v); }
XVariant XVariant::fromInt64(qint64 v) { return fromInteger(Int64, v); }

XVariant XVariant::fromInteger(Type t, qint64 v) {
    XVariant r;
    r.type_ = t;
    switch (t) {
        case SmallInt: r.i_ = qint16(v); break;
        case Integer: r.i_ = qint32(v); break;
        case ShortInt: r.i_ = qint8(v); break;
        case Byte: r.i_ = quint8(v); break;
        case Word: r.i_ = quint16(v); break;
        case LongWord: r.i_ = quint32(v); break;
        default: r.type_ = Int64; r.i_ = v; break;
    }
    return r;
}

XVariant XVariant::fromRawInteger(Type t, qint64 raw) {
    XVariant r;
    r.type_ = t;
    r.i_ = t == LongWord ? qint64(quint32(raw)) : raw;
    return r;
}

XVariant XVariant::fromBool(bool v) {
    XVariant r;
    r.type_ = Boolean;
    r.i_ = v ? 1 : 0;
    return r;
}

XVariant XVariant::fromDouble(long double v, Type t) {
    XVariant r;
    r.type_ = (t == Single || t == Date) ? t : Double;
    r.f_ = v;
    return r;
}

XVariant XVariant::fromCurrencyScaled(qint64 valueTimes10000) {
    XVariant r;
    r.type_ = Currency;
    r.i_ = valueTimes10000;
    return r;
}

XVariant XVariant::fromCurrency(double v) { return fromCurrencyScaled(std::llround(v * 10000.0)); }

XVariant XVariant::fromDate(long double days) { return fromDouble(days, Date); }

XVariant XVariant::fromDateTime(const QDateTime& moment) {
    return fromDate(XDateTime::toDays(moment));
}

XVariant XVariant::fromString(const QString& text) { return fromBytes(Cp1252::encode(text)); }

XVariant XVariant::fromBytes(QByteArray bytes, Type t) {
    XVariant r;
    r.type_ = (t == OleStr || t == StrArg) ? t : String;
    r.s_ = std::move(bytes);  // a decoded string moves in without touching its share count
    return r;
}

XVariant::Kind XVariant::kindOf(Type t) {
    switch (t) {
        case Empty: return Kind::Empty;
        case Null: return Kind::Null;
        case SmallInt:
        case Integer:
        case ShortInt:
        case Byte:
        case Word:
        case LongWord:
        case Int64: return Kind::Integer;
        case Single:
        case Double: return Kind::Float;
        case Currency: return Kind::Currency;
        case Date: return Kind::Date;
        case OleStr:
        case StrArg:
        case String: return Kind::String;
        case Boolean: return Kind::Boolean;
    }
    return Kind::Empty;
}

bool XVariant::isKnownType(quint16 code) {
    switch (code) {
        case Empty: case Null: case SmallInt: case Integer: case Single: case Double:
        case Currency: case Date: case OleStr: case Boolean: case ShortInt: case StrArg:
        case Byte: case Word: case LongWord: case Int64: case String:
            return true;
        default:
            return false;
    }
}

qint64 XVariant::toInt64() const {
    switch (kind()) {
        case Kind::Integer:
        case Kind::Boolean: return i_;
        case Kind::Float:
        case Kind::Date: return std::llround(double(f_));
        case Kind::Currency: return std::llround(i_ / 10000.0);
        case Kind::String: {
            bool ok = false;
            const qint64 v = s_.trimmed().toLongLong(&ok);
            if (ok) return v;
            long double f = 0;
            return parseFloat(s_, f) ? std::llround(double(f)) : 0;
        }
        default: return 0;
    }
}

long double XVariant::toExtended() const {
    switch (kind()) {
        case Kind::Integer:
        case Kind::Boolean: return i_;
        case Kind::Float:
        case Kind::Date: return f_;
        case Kind::Currency: return i_ / 10000.0L;
        case Kind::String: {
            long double f = 0;
            return parseFloat(s_, f) ? f : 0;
        }
        default: return 0;
    }
}

qint64 XVariant::toCurrencyScaled() const {
    if (kind() == Kind::Currency) return i_;
    return std::llround(double(toExtended() * 10000.0L));
}

bool XVariant::toBool() const {
    if (kind() == Kind::String) {
        const QByteArray t = s_.trimmed().toLower();
        return t == "true" || t == "1" || t == "s" || t == "-1";
    }
    return toExtended() != 0;
}

QDateTime XVariant::toDateTime() const {
    if (isNullOrEmpty()) return {};
    if (kind() == Kind::String) return QDateTime::fromString(QString::fromLatin1(s_), Qt::ISODate);
    return XDateTime::fromDays(toExtended());
}

QByteArray XVariant::toBytes() const {
    if (kind() == Kind::String) return s_;
    return Cp1252::encode(toString());
}

QString XVariant::toString() const {
    switch (kind()) {
        case Kind::Empty:
        case Kind::Null: return {};
        case Kind::Integer: return QString::number(i_);
        case Kind::Boolean: return i_ ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Float: return floatText(f_);
        case Kind::Currency: return floatText(i_ / 10000.0L);
        case Kind::Date: {
            const QDateTime m = XDateTime::fromDays(f_);
            if (m.time().msecsSinceStartOfDay() == 0) return m.toString(QStringLiteral("dd/MM/yyyy"));
            return m.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        case Kind::String: return Cp1252::decode(s_);
    }
    return {};
}

bool XVariant::operator==(const XVariant& o) const {
    const Kind a = kind(), b = o.kind();
    if (a == Kind::Null || b == Kind::Null || a == Kind::Empty || b == Kind::Empty) return a == b;
    if (a == Kind::String || b == Kind::String) return a == b && s_ == o.s_;
    if ((a == Kind::Integer || a == Kind::Boolean) && (b == Kind::Integer || b == Kind::Boolean))
        return i_ == o.i_;
    if (a == Kind::Currency && b == Kind::Currency) return i_ == o.i_;
    return toExtended() == o.toExtended();
}
