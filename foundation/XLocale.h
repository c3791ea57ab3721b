#pragma once
// The library's own format settings (Brazilian Portuguese), filled once for the process, and
// the formatting done with them: date-time patterns ("dd/mm/yyyy hh:nn", "dddddd", ...),
// number patterns (",0.00;(,0.00)", "##,000", "0000", ...), currency and two-digit years.
// Independent of the machine's locale, so texts and files come out the same everywhere.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class XLocale {
public:
    // The process-wide settings.
    static const XLocale& settings();

    const QString currencyString = QStringLiteral("R$");
    const int currencyDecimals = 2;
    const QChar thousandSeparator = QLatin1Char('.');
    const QChar decimalSeparator = QLatin1Char(',');
    const QChar dateSeparator = QLatin1Char('/');
    const QChar timeSeparator = QLatin1Char(':');
    const QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const QString longDateFormat = QStringLiteral("dd\" de \"mmmm\" de \"yyyy");
    const QString shortTimeFormat = QStringLiteral("hh:nn");
    const QString longTimeFormat = QStringLiteral("hh:nn:ss");
    const QString timeAmString = QStringLiteral("am");
    const QString timePmString = QStringLiteral("pm");
    // January first; Sunday first.
    const QStringList shortMonthNames;
    const QStringList longMonthNames;
    const QStringList shortDayNames;
    const QStringList longDayNames;
    const int twoDigitYearCenturyWindow = 50;

    // Date-time pattern: d dd (day), ddd dddd (day name), ddddd (short date), dddddd (long
    // date), m mm (month, or minutes right after an hour), mmm mmmm (month name), yy yyyy,
    // h hh, n nn, s ss, z zzz, t (short time), tt (long time), am/pm, a/p, ampm (12-hour
    // clock), c (short date and, when not midnight, long time), / and : (the separators),
    // text in "" or '' as it stands; any other character as it stands. Letters in any case.
    QString formatDateTime(const QString& format, const QDateTime& moment) const;
    QString shortDate(const QDate& date) const;
    QString longDate(const QDate& date) const;
    QString shortTime(const QTime& time) const;
    QString longTime(const QTime& time) const;

    // Number pattern with up to three sections "positive;negative;zero": 0 (digit), #
    // (optional digit), . (decimal point), , (thousands separated), text in "" or ''. A
    // negative section formats the absolute value (it shows the sign itself); without one
    // a "-" goes in front. The zero section is used when the value rounds to zero.
    QString formatFloat(const QString& format, double value) const;
    // Thousands-separated number with a fixed number of decimals.
    QString formatNumber(double value, int decimals) const;
    // "R$1.234,56"; negative amounts in parentheses: "(R$1.234,56)".
    QString formatCurrency(double value) const;

    // A year below 100 is placed within the window of 50 years before currentYear and the
    // years after it: with 2026, 76..99 are 1976..1999 and 0..75 are 2000..2075.
    int expandYear(int year, int currentYear = QDate::currentDate().year()) const;
    // The date day/month/year (two-digit years expanded); invalid when impossible.
    QDate makeDate(int year, int month, int day,
                   int currentYear = QDate::currentDate().year()) const;
    // A date typed as day/month/year with the date separator; invalid when it is not one.
    QDate parseDate(const QString& text, int currentYear = QDate::currentDate().year()) const;

private:
    XLocale();
};
