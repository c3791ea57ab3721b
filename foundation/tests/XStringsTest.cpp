/*
 * Table-driven checks of the XStrings helpers: cutting at a separator, padding and repetition,
 * sign-aware zero padding, recognising integers and decimal-comma numbers, parsing name=value
 * lists, identifier rules and backslash doubling.
 */
#include <gtest/gtest.h>

#include "XStrings.h"

using namespace XStrings;

// splitOff returns the text before the first separator and leaves the rest in its argument. With
// no separator left, it returns everything and empties the text. A multi-character separator is
// removed whole.
TEST(XStringsTest, SplitOffCutsAtTheFirstSeparator) {
    QString text = QStringLiteral("a;b;c");
    EXPECT_EQ(splitOff(text, QStringLiteral(";")), QStringLiteral("a"));
    EXPECT_EQ(text, QStringLiteral("b;c"));
    EXPECT_EQ(splitOff(text, QStringLiteral(";")), QStringLiteral("b"));
    EXPECT_EQ(splitOff(text, QStringLiteral(";")), QStringLiteral("c"));
    EXPECT_TRUE(text.isEmpty());
    QString multi = QStringLiteral("key=>value=>x");
    EXPECT_EQ(splitOff(multi, QStringLiteral("=>")), QStringLiteral("key"));
    EXPECT_EQ(multi, QStringLiteral("value=>x"));
}

TEST(XStringsTest, PaddingAndRepetition) {
    EXPECT_EQ(padLeft(QStringLiteral("7"), 3, '0'), QStringLiteral("007"));
    EXPECT_EQ(padRight(QStringLiteral("ab"), 4, '-'), QStringLiteral("ab--"));
    // Width is a minimum: longer text is not truncated.
    EXPECT_EQ(padRight(QStringLiteral("abcdef"), 4), QStringLiteral("abcdef"));
    EXPECT_EQ(repeat('x', 3), QStringLiteral("xxx"));
    // A negative count gives an empty string rather than failing.
    EXPECT_EQ(repeat('x', -1), QString());
    EXPECT_EQ(choose(true, QStringLiteral("S"), QStringLiteral("N")), QStringLiteral("S"));
    EXPECT_EQ(choose(false, QStringLiteral("S"), QStringLiteral("N")), QStringLiteral("N"));
}

// The sign goes before the zeros and is not counted in the width, so -7 at width 3 becomes "-007".
// The qint64 minimum checks that negating it does not overflow.
TEST(XStringsTest, ZeroPaddedKeepsTheSignInFront) {
    const struct {
        qint64 value;
        int width;
        const char* expected;
    } cases[] = {{7, 3, "007"},
                 {-7, 3, "-007"},
                 {1234, 2, "1234"},
                 {0, 4, "0000"},
                 {std::numeric_limits<qint64>::min(), 1, "-9223372036854775808"}};
    for (const auto& c : cases)
        EXPECT_EQ(zeroPadded(c.value, c.width), QString::fromLatin1(c.expected)) << c.value;
}

// isInteger allows a leading minus and surrounding spaces but no plus sign. isNumber also allows
// one decimal comma with digits on at least one side. A dot is not a decimal mark, and a non-ASCII
// digit is rejected.
TEST(XStringsTest, IntegerAndNumberTexts) {
    const struct {
        const char* text;
        bool integer, number;
    } cases[] = {
        {"12", true, true},     {" -12 ", true, true}, {"-", false, false},  {"", false, false},
        {"  ", false, false},   {"1,5", false, true},  {"-,5", false, true}, {",", false, false},
        {"1,5,", false, false}, {"1.5", false, false}, {"+1", false, false}, {"1 2", false, false},
        {"--1", false, false},  {"١", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isInteger(QString::fromUtf8(c.text)), c.integer) << c.text;
        EXPECT_EQ(isNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    }
}

TEST(XStringsTest, NameValueLists) {
    QStringList names{"old"}, values{"old"};
    // Entries are split at ";" and then at their first "=". Names are trimmed but values are not
    // (" x=y "). An entry without "=" uses itself as both name and value. Empty entries and
    // entries with an empty name are dropped, and the lists' old contents are replaced.
    parseNameValues(QStringLiteral("a=1; b = x=y ;solo;;=orphan; ="), names, values);
    EXPECT_EQ(names, QStringList({"a", "b", "solo"}));
    EXPECT_EQ(values, QStringList({"1", " x=y ", "solo"}));
}

// The first character must be a letter, or an underscore when underscores are allowed. Digits are
// allowed only when enabled, and the extra text lists further allowed characters. Accented letters
// and the empty text are rejected.
TEST(XStringsTest, Identifiers) {
    const struct {
        const char* text;
        bool digits, underscore;
        const char* extra;
        bool expected;
    } cases[] = {
        {"CODIGO", true, true, "", true}, {"cod_1", true, true, "", true},
        {"1cod", true, true, "", false},  {"cod1", false, true, "", false},
        {"_cod", true, false, "", false}, {"_cod", true, true, "", true},
        {"a.b", true, true, ".", true},   {"a.b", true, true, "", false},
        {"ação", true, true, "", false},  {"", true, true, "", false},
        {"a b", true, true, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isIdentifier(QString::fromUtf8(c.text), c.digits, c.underscore,
                               QString::fromLatin1(c.extra)),
                  c.expected)
            << c.text;
}

// Every backslash is doubled, including those already in pairs, so "\\\\" becomes four.
TEST(XStringsTest, BackslashesAreDoubled) {
    EXPECT_EQ(doubleBackslashes(QStringLiteral("c:\\dados\\\\x")),
              QStringLiteral("c:\\\\dados\\\\\\\\x"));
}
