/*
 * Text helpers built on QString. The number checks walk the characters themselves, accepting only
 * ASCII digits and taking the decimal separator from the XLocale settings, so they do not depend
 * on the system locale.
 */
#include "XStrings.h"

#include "XLocale.h"

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Digits with an optional leading "-" and at most maxSeparators decimal separators.
bool isSignedDecimal(const QString& text, int maxSeparators) {
    const QString t = text.trimmed();
    // A leading "-" is skipped once, so "--1" fails on its second "-", and "-" alone fails because
    // no digit follows it.
    qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    int digits = 0, separators = 0;
    for (; i < t.size(); ++i) {
        if (isAsciiDigit(t[i]))
            ++digits;
        else if (t[i] == XLocale::settings().decimalSeparator && ++separators <= maxSeparators)
            continue;
        else
            return false;
    }
    return digits > 0;
}

}  // namespace

namespace XStrings {

QString splitOff(QString& text, const QString& separator) {
    // An empty separator counts as absent, so the whole text is answered. For example, "a=b=c" cut
    // at "=" answers "a" and leaves "b=c".
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (at < 0) {
        QString whole;
        whole.swap(text);
        return whole;
    }
    const QString head = text.left(at);
    text = text.mid(at + separator.size());
    return head;
}

QString padLeft(const QString& text, int length, QChar fill) {
    return text.rightJustified(length, fill);
}

QString padRight(const QString& text, int length, QChar fill) {
    return text.leftJustified(length, fill);
}

QString repeat(QChar c, int count) {
    return count > 0 ? QString(count, c) : QString();
}

QString zeroPadded(qint64 value, int width) {
    // The sign is stripped before padding and put back in front, so -7 at width 3 gives "-007"
    // rather than "0-7".
    const QString digits = QString::number(value).remove(QLatin1Char('-'));
    return (value < 0 ? QStringLiteral("-") : QString()) +
           digits.rightJustified(width, QLatin1Char('0'));
}

bool isInteger(const QString& text) {
    return isSignedDecimal(text, 0);
}

bool isNumber(const QString& text) {
    return isSignedDecimal(text, 1);
}

void parseNameValues(const QString& text, QStringList& names, QStringList& values) {
    names.clear();
    values.clear();
    for (const QString& entry : text.split(QLatin1Char(';'))) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? entry : entry.left(eq)).trimmed();
        if (name.isEmpty()) continue;
        names << name;
        // Values are not trimmed. An entry without "=" repeats its trimmed name, so "a=1; b ;=x"
        // gives the names a and b and the values 1 and b.
        values << (eq < 0 ? name : entry.mid(eq + 1));
    }
}

bool isIdentifier(const QString& text, bool allowDigits, bool allowUnderscore,
                  const QString& extraChars) {
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // extraChars is checked at every index, so a digit can come first only when extraChars
        // holds it.
        const bool ok = isAsciiLetter(c) || (allowUnderscore && c == QLatin1Char('_')) ||
                        (allowDigits && i > 0 && isAsciiDigit(c)) || extraChars.contains(c);
        if (!ok) return false;
    }
    return true;
}

QString doubleBackslashes(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

}  // namespace XStrings
