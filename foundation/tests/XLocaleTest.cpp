/*
 * Checks the locale's date, time, number and currency formatting, its two-digit year expansion and
 * its day/month/year date parsing against tables of input and expected text. Each table-driven
 * test loops over its cases and streams the format or input after a failed expectation, so the
 * failing row is named. Every test reads through one shared reference to XLocale::settings(). The
 * expected texts assume day/month/year order, a comma for decimals and a dot for thousands.
 */
#include <gtest/gtest.h>

#include "XLocale.h"

namespace {
// Obtained once at namespace scope, so every test depends on settings() keeping the same
// conventions for the whole run.
const XLocale& locale = XLocale::settings();
}

TEST(XLocaleTest, DateTimePatterns) {
    // The afternoon has nonzero seconds and milliseconds, and its hour 15 becomes 3 in the 12-hour
    // rows. Midnight gives "12 a" and makes "c" drop the time part.
    const QDateTime afternoon(QDate(2026, 3, 7), QTime(15, 4, 9, 5));  // a Saturday
    const QDateTime morning(QDate(2026, 12, 13), QTime(0, 0));         // a Sunday
    struct Case {
        const char* format;
        QDateTime moment;
        const char* expected;
    };
    // From these rows, "m" is the month except directly after an hour field, where it reads as
    // minutes ("hh:mm"), and "n" is always minutes. Letters match regardless of case, quoted runs
    // are copied literally, "ddddd"/"dddddd" give the short and long date, and "t"/"tt" the short
    // and long time.
    const Case cases[] = {
        {"dd/mm/yyyy hh:nn", afternoon, "07/03/2026 15:04"},
        {"d/m/yy h:n:s", afternoon, "7/3/26 15:4:9"},
        {"hh:mm:ss.zzz", afternoon, "15:04:09.005"},
        {"ddd dddd", afternoon, "sab sábado"},
        {"ddd dddd", morning, "dom domingo"},
        {"mmm mmmm", afternoon, "mar março"},
        {"ddddd", afternoon, "07/03/2026"},
        {"dddddd", afternoon, "07 de março de 2026"},
        {"t tt", afternoon, "15:04 15:04:09"},
        {"h:nn am/pm", afternoon, "3:04 pm"},
        {"hh a/p", morning, "12 a"},
        {"c", afternoon, "07/03/2026 15:04:09"},
        {"c", morning, "13/12/2026"},
        {"YYYY-MM-DD HH:NN:SS", afternoon, "2026-03-07 15:04:09"},
        {"\"dia\" d 'de' mmmm", afternoon, "dia 7 de março"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locale.formatDateTime(QString::fromUtf8(c.format), c.moment),
                  QString::fromUtf8(c.expected))
            << c.format;
    // January 2 shows day-before-month order with zero padding ("02/01"). The long date keeps the
    // day's leading zero, unlike "d" in the table, and shortTime drops the seconds.
    EXPECT_EQ(locale.shortDate(QDate(2026, 1, 2)), QStringLiteral("02/01/2026"));
    EXPECT_EQ(locale.longDate(QDate(2026, 1, 2)), QStringLiteral("02 de janeiro de 2026"));
    EXPECT_EQ(locale.shortTime(QTime(9, 5, 7)), QStringLiteral("09:05"));
    EXPECT_EQ(locale.longTime(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
}

TEST(XLocaleTest, NumberPatterns) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // Sections split by ";" are the positive, negative and zero patterns. -0.001 rounds to 0,00
    // and is printed through the positive section without a sign. A "," in the integer part turns
    // on dot grouping, "0" forces a digit and "#" is optional, so "#.##" gives ",5" for 0.5. The
    // -1.005 and 0.05 rows round the stored binary value, giving -1,00 and 0,1.
    const Case cases[] = {
        {",0.00;(,0.00)", 1234.5, "1.234,50"},
        {",0.00;(,0.00)", -1234.5, "(1.234,50)"},
        {",0.00;(,0.00)", -0.001, "0,00"},
        {"0;-0", -3, "-3"},
        {"0;-0", 42, "42"},
        {"##,000", 5, "005"},
        {"##,000", 1234, "1.234"},
        {"###,###,###,##0", 1234567, "1.234.567"},
        {"###,###,###,##0", 0, "0"},
        {"###,##0", 999, "999"},
        {"0000", 12, "0012"},
        {"0000", 123456, "123456"},
        {"0.##", 2.5, "2,5"},
        {"0.##", 2.0, "2"},
        {"#.##", 0.5, ",5"},
        {"0.00", -1.005, "-1,00"},
        {"0.0", 0.05, "0,1"},
        {"0", -0.2, "0"},
        {"0.00;;\"zero\"", 0.001, "zero"},
        {"\"R$ \"0.00\" un\"", 3, "R$ 3,00 un"},
        {",0.00", 1e15, "1.000.000.000.000.000,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locale.formatFloat(QString::fromUtf8(c.format), c.value),
                  QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
    // With zero decimals, 1234.5 rounds up to 1235 and is still grouped as "1.235".
    EXPECT_EQ(locale.formatNumber(-1234567.891, 2), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(locale.formatNumber(1234.5, 0), QStringLiteral("1.235"));
}

// The symbol comes first with no space, and a negative sits in parentheses instead of taking a
// minus. -0.001 rounds to zero, so it shows as positive.
TEST(XLocaleTest, CurrencyHasTheSymbolInFrontAndNegativesInParentheses) {
    EXPECT_EQ(locale.formatCurrency(1234.5), QStringLiteral("R$1.234,50"));
    EXPECT_EQ(locale.formatCurrency(-0.5), QStringLiteral("(R$0,50)"));
    EXPECT_EQ(locale.formatCurrency(-0.001), QStringLiteral("R$0,00"));
}

// The cases define a window from current-50 to current+49. In 2026, 76 gives 1976 and 75 gives
// 2075. In 2051, 0 falls below 2001 and so becomes 2100. A year with more than two digits, such as
// 2024, is returned unchanged.
TEST(XLocaleTest, TwoDigitYearsFallWithinTheFiftyYearWindow) {
    const struct {
        int year, current, expected;
    } cases[] = {
        {76, 2026, 1976}, {99, 2026, 1999}, {75, 2026, 2075}, {0, 2026, 2000},    {26, 2026, 2026},
        {0, 2050, 2000},  {99, 2050, 2099}, {0, 2051, 2100},  {2024, 2026, 2024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locale.expandYear(c.year, c.current), c.expected)
            << c.year << " in " << c.current;
}

// Fields are day/month/year separated by "/", and spaces before a number are allowed. " 5/ 1/30"
// expands 30 in the 2026 window to 2030. Leap days are checked against the year itself. A wrong
// field count, a sign, a letter, or an empty or blank field all yield an invalid QDate.
TEST(XLocaleTest, DatesAreReadDayMonthYearAndImpossibleOnesAreInvalid) {
    EXPECT_EQ(locale.parseDate(QStringLiteral("05/11/2023"), 2026), QDate(2023, 11, 5));
    EXPECT_EQ(locale.parseDate(QStringLiteral(" 5/ 1/30"), 2026), QDate(2030, 1, 5));
    EXPECT_EQ(locale.parseDate(QStringLiteral("29/02/24"), 2026), QDate(2024, 2, 29));
    for (const char* bad : {"31/02/2023", "29/02/2023", "00/01/2023", "10/13/2023", "10/10",
                            "a/10/2023", "-1/10/2023", "10/10/2023/1", "", "  /  /    "})
        EXPECT_FALSE(locale.parseDate(QString::fromLatin1(bad), 2026).isValid()) << bad;
}
