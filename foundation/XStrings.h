#pragma once
// Small text helpers shared by the whole system.

#include <QString>
#include <QStringList>

namespace XStrings {

// Cuts text at the first separator: answers the part before it and leaves the part after it
// in text; without a separator answers the whole text and leaves text empty.
QString splitOff(QString& text, const QString& separator);

// Pads with fill on the left (right) up to length; longer texts are kept whole.
QString padLeft(const QString& text, int length, QChar fill = QLatin1Char(' '));
QString padRight(const QString& text, int length, QChar fill = QLatin1Char(' '));
// count copies of c (none for count <= 0).
QString repeat(QChar c, int count);
// whenTrue or whenFalse by condition.
inline QString choose(bool condition, const QString& whenTrue, const QString& whenFalse) {
    return condition ? whenTrue : whenFalse;
}
// The number with at least width digits, zeros in front; a negative number keeps its sign
// in front of the zeros ("-007" for -7 and width 3).
QString zeroPadded(qint64 value, int width);

// Optional leading "-" then digits only, after trimming; not empty.
bool isInteger(const QString& text);
// As isInteger, also allowing one decimal separator (XLocale's ","), with at least one digit.
bool isNumber(const QString& text);

// "name=value;name2=value2" into names and values (trimmed names; an entry without "=" is
// both name and value; entries with blank names are skipped).
void parseNameValues(const QString& text, QStringList& names, QStringList& values);

// Letters A-Z/a-z; "_" when allowUnderscore; digits after the first character when
// allowDigits; any character of extraChars anywhere. Not empty.
bool isIdentifier(const QString& text, bool allowDigits = true, bool allowUnderscore = true,
                  const QString& extraChars = QString());

// Every "\" doubled.
QString doubleBackslashes(const QString& text);

}  // namespace XStrings
