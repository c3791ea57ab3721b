/*
 * Formats dates, times and numbers with XLocale's fields, driven by format patterns.
 * formatDateTime walks a pattern, copying quoted text and separators and turning each run of one
 * letter into a date or time part. Its long forms call shortDate, longDate, shortTime and
 * longTime, which call it back with the stored formats. formatFloat splits a number pattern into
 * positive, negative and zero sections, parses the chosen one into a NumberPattern and builds the
 * text from a fixed-point rendering. expandYear and parseDate turn day/month/year text into dates,
 * widening two-digit years over a sliding window.
 */
#include "XLocale.h"

#include <cmath>

namespace {

// Copies a quoted literal starting at format[i] (the quote) to out; answers the index after it.
qsizetype copyQuoted(const QString& format, qsizetype i, QString& out) {
    // Either quote character opens a literal that the same character closes; "'ab'c" at 0 adds
    // "ab" and answers 4, and an unclosed quote takes the rest of the format.
    const QChar quote = format[i];
    const qsizetype end = format.indexOf(quote, i + 1);
    if (end < 0) {
        out += format.mid(i + 1);
        return format.size();
    }
    out += format.mid(i + 1, end - i - 1);
    return end + 1;
}

// Number of times format[i] repeats from i (case-insensitive).
qsizetype runLength(const QString& format, qsizetype i) {
    qsizetype n = 1;
    while (i + n < format.size() && format[i + n].toLower() == format[i].toLower()) ++n;
    return n;
}

bool startsWithAt(const QString& format, qsizetype i, QLatin1StringView token) {
    return format.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

QString twoDigits(int n) {
    // Pads to at least two digits: 7 gives "07", while 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Splits a pattern into its sections at the semicolons outside quotes.
QStringList sections(const QString& format) {
    // Starting with one empty section means an empty format still yields one. Quote characters
    // stay in the sections for NumberPattern to read, and a ";" between quotes does not split.
    QStringList result{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            result << QString();
            continue;
        }
        result.last() += c;
    }
    return result;
}

// One section of a number pattern, parsed.
struct NumberPattern {
    QString prefix;
    QString suffix;
    bool hasPlaceholders = false;
    bool thousands = false;
    // Counts every placeholder from the first "0" on: "#,#00" gives 2, and so does "#0#".
    int minIntegerDigits = 0;
    int minDecimals = 0;
    // In "0.0#", maxDecimals is 2 and minDecimals 1; minDecimals follows the last "0" after the
    // point, so "0.#0" gives 2 and 2.
    int maxDecimals = 0;

    explicit NumberPattern(const QString& section) {
        bool inDecimals = false;
        bool zeroSeen = false;
        for (qsizetype i = 0; i < section.size();) {
            const QChar c = section[i];
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                i = copyQuoted(section, i, hasPlaceholders ? suffix : prefix);
                continue;
            }
            ++i;
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                hasPlaceholders = true;
                suffix.clear();  // text between placeholders is not kept
                if (inDecimals) {
                    ++maxDecimals;
                    if (c == QLatin1Char('0')) minDecimals = maxDecimals;
                } else {
                    zeroSeen = zeroSeen || c == QLatin1Char('0');
                    if (zeroSeen) ++minIntegerDigits;
                }
            } else if (c == QLatin1Char('.') && !inDecimals) {
                inDecimals = true;
            } else if (c == QLatin1Char(',') && !inDecimals) {
                thousands = true;
            } else {
                (hasPlaceholders ? suffix : prefix) += c;
            }
        }
    }
};

}  // namespace

const XLocale& XLocale::settings() {
    static const XLocale locale;
    return locale;
}

XLocale::XLocale()
    : shortMonthNames(
          {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"}),
      longMonthNames({"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto",
                      "setembro", "outubro", "novembro", "dezembro"}),
      shortDayNames({"dom", "seg", "ter", "qua", "qui", "sex", "sab"}),
      longDayNames({"domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                    "sexta-feira", "sábado"}) {}

QString XLocale::formatDateTime(const QString& format, const QDateTime& moment) const {
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Decided over the whole format, so every "h" run is 12-hour once any marker appears anywhere;
    // 0 and 12 both print as 12, and 13 as 1.
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    // QDate numbers Monday 1 to Sunday 7; the remainder puts Sunday at 0, so a Wednesday (3) picks
    // "qua".
    const int dayIndex = date.dayOfWeek() % 7;  // Sunday first
    QString out;
    // Set by an "h" run and kept across the single characters between, so "hh:mm" and "h m" both
    // read the "m" as minutes.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const char letter = c.toLower().toLatin1();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = copyQuoted(format, i, out);
            continue;
        }
        // These markers are matched before the letter runs, so their "a", "m" and "p" never reach
        // the switch.
        if (startsWithAt(format, i, QLatin1StringView("am/pm"))) {
            out += time.hour() < 12 ? timeAmString : timePmString;
            i += 5;
            continue;
        }
        if (startsWithAt(format, i, QLatin1StringView("a/p"))) {
            out += QLatin1Char(time.hour() < 12 ? 'a' : 'p');
            i += 3;
            continue;
        }
        if (startsWithAt(format, i, QLatin1StringView("ampm"))) {
            out += time.hour() < 12 ? timeAmString : timePmString;
            i += 4;
            continue;
        }
        const qsizetype n = runLength(format, i);
        bool hour = false;
        switch (letter) {
            case 'd':
                // One to four "d" give the day number or day names, five the short date, and six
                // or more the long date.
                out += n == 1   ? QString::number(date.day())
                       : n == 2 ? twoDigits(date.day())
                       : n == 3 ? shortDayNames[dayIndex]
                       : n == 4 ? longDayNames[dayIndex]
                       : n == 5 ? shortDate(date)
                                : longDate(date);
                break;
            case 'm':
                // An "m" or "mm" straight after an hour is the minute; "mmm" and longer stay month
                // names.
                if (afterHour && n <= 2)
                    out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
                else
                    out += n == 1   ? QString::number(date.month())
                           : n == 2 ? twoDigits(date.month())
                           : n == 3 ? shortMonthNames[date.month() - 1]
                                    : longMonthNames[date.month() - 1];
                break;
            case 'y':
                // One or two "y" give the year modulo 100, so 2007 gives "07"; three or more give
                // at least four digits.
                out += n <= 2 ? twoDigits(date.year() % 100)
                              : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
                break;
            case 'h': {
                int h = time.hour();
                if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
                out += n == 1 ? QString::number(h) : twoDigits(h);
                hour = true;
                break;
            }
            case 'n':
                out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
                break;
            case 's':
                out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
                break;
            case 'z':
                out += n < 3 ? QString::number(time.msec())
                             : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
                break;
            case 't':
                out += n == 1 ? shortTime(time) : longTime(time);
                break;
            case 'c':
                out += shortDate(date);
                if (time.msecsSinceStartOfDay() != 0) out += QLatin1Char(' ') + longTime(time);
                break;
            default:
                // Anything else, an unknown letter included, is copied one character at a time and
                // leaves afterHour as it was; "/" and ":" become the locale separators.
                out += c == QLatin1Char('/')   ? QString(dateSeparator)
                       : c == QLatin1Char(':') ? QString(timeSeparator)
                                               : QString(c);
                i += 1;
                continue;
        }
        // Only letter runs reach here; a run of 'd'/'m'/... longer than its longest form
        // is consumed whole.
        afterHour = hour;
        i += n;
    }
    return out;
}

QString XLocale::shortDate(const QDate& date) const {
    return formatDateTime(shortDateFormat, QDateTime(date, QTime(0, 0)));
}

QString XLocale::longDate(const QDate& date) const {
    return formatDateTime(longDateFormat, QDateTime(date, QTime(0, 0)));
}

QString XLocale::shortTime(const QTime& time) const {
    return formatDateTime(shortTimeFormat, QDateTime(QDate(2000, 1, 1), time));
}

QString XLocale::longTime(const QTime& time) const {
    return formatDateTime(longTimeFormat, QDateTime(QDate(2000, 1, 1), time));
}

QString XLocale::formatFloat(const QString& format, double value) const {
    // NaN and infinities print as fixed words and never reach a pattern.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    const QStringList parts = sections(format);
    const auto rounded = [](const NumberPattern& p, double v) {
        return QString::number(std::fabs(v), 'f', p.maxDecimals);
    };
    const auto isZero = [](const QString& digits) {
        for (const QChar c : digits)
            if (c != QLatin1Char('0') && c != QLatin1Char('.')) return false;
        return true;
    };

    NumberPattern pattern(parts[0]);
    bool minus = false;
    // A negative value uses the second section when it has text, and that section carries its own
    // sign: "0;(0)" prints -5 as "(5)". Otherwise the first section is used with a leading minus.
    if (value < 0) {
        if (parts.size() > 1 && !parts[1].isEmpty())
            pattern = NumberPattern(parts[1]);
        else
            minus = true;
    }
    // The test runs on the rounded digits: -0.004 under "0.00" renders as "0.00", so it prints as
    // zero without a minus.
    if (isZero(rounded(pattern, value))) {
        // A value that rounds to zero is no longer negative: zero section, else the first.
        minus = false;
        pattern = NumberPattern(parts.size() > 2 && !parts[2].isEmpty() ? parts[2] : parts[0]);
    }
    // A section of quoted text only, as in "0;-0;'none'" for zero, prints just that text.
    if (!pattern.hasPlaceholders) return pattern.prefix;

    const QString digits = rounded(pattern, value);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Optional decimals lose their trailing zeros: "0.0##" keeps "1.5" of "1.500".
    while (fraction.size() > pattern.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no "0" before the point, the lone zero goes: "#.00" prints 0.25 as ".25", with the
    // locale's separator.
    if (integer == QLatin1String("0") && pattern.minIntegerDigits == 0) integer.clear();
    if (integer.size() < pattern.minIntegerDigits)
        integer = integer.rightJustified(pattern.minIntegerDigits, QLatin1Char('0'));
    // Separators go every three digits from the right, so 1234567 becomes 1,234,567 with the
    // locale's separator.
    if (pattern.thousands)
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, thousandSeparator);

    QString out = pattern.prefix;
    if (minus) out += QLatin1Char('-');
    out += integer;
    if (!fraction.isEmpty()) out += decimalSeparator + fraction;
    return out + pattern.suffix;
}

QString XLocale::formatNumber(double value, int decimals) const {
    // A decimals value of 2 gives ",0.00", so 1234.5 prints as 1,234.50 with the locale's
    // separators; zero or negative decimals give whole numbers.
    QString format = QStringLiteral(",0");
    if (decimals > 0) format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return formatFloat(format, value);
}

QString XLocale::formatCurrency(double value) const {
    const QString amount = currencyString + formatNumber(std::fabs(value), currencyDecimals);
    // The sign is judged on the rounded value, so a value that rounds to zero at currencyDecimals
    // gets no parentheses.
    const bool negative =
        value < 0 && formatNumber(value, currencyDecimals).startsWith(QLatin1Char('-'));
    return negative ? QLatin1Char('(') + amount + QLatin1Char(')') : amount;
}

int XLocale::expandYear(int year, int currentYear) const {
    if (year < 0 || year >= 100) return year;
    const int windowStart = currentYear - twoDigitYearCenturyWindow;
    // The result is the first year at or after windowStart that ends in those two digits:
    // currentYear 2024 with a window of 50 gives a start of 1974, so 80 becomes 1980 and 10
    // becomes 2010.
    int full = windowStart / 100 * 100 + year;
    if (full < windowStart) full += 100;
    return full;
}

QDate XLocale::makeDate(int year, int month, int day, int currentYear) const {
    if (year < 0) return QDate();
    return QDate(expandYear(year, currentYear), month, day);
}

QDate XLocale::parseDate(const QString& text, int currentYear) const {
    const QStringList parts = text.split(dateSeparator);
    // Parts are day, month and year in that order, split at dateSeparator; with "/" as separator,
    // "1/2/24" is 1 February of the expanded 24.
    if (parts.size() != 3) return QDate();
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        bool ok = !part.isEmpty();
        for (const QChar c : part) ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // A part must hold only digits after trimming; one too long for an int fails toInt and
        // makes the whole date invalid.
        numbers[i] = ok ? part.toInt(&ok) : -1;
        if (!ok) return QDate();
    }
    return makeDate(numbers[2], numbers[1], numbers[0], currentYear);
}
