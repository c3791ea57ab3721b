/*
 * Tests TXVersion, which parses "major.minor.release" text into three ints and an invalid flag,
 * formats a version back with points, and orders versions numerically part by part.
 */
#include <gtest/gtest.h>

#include "TXVersion.h"

TEST(TXVersionTest, ParsesTextsIntoPartsAndValidity) {
    // An unreadable part becomes -1 and marks the version invalid. Blanks around parts and leading
    // zeros are accepted, and so is one trailing point, while two points or a fourth part are not.
    // Major and minor stop at 32767, so 40000 fails, and a release that overflows an int, such as
    // 4294967296, fails too.
    const struct {
        const char* text;
        int major, minor, release;
        bool invalid;
    } cases[] = {
        {"1.0.13", 1, 0, 13, false},
        {" 2 . 10 . 007 ", 2, 10, 7, false},
        {"1.0", 1, 0, -1, true},
        {"1.0.13.", 1, 0, 13, false},
        {"1.0.13..", 1, 0, 13, true},
        {"1.0.13.4", 1, 0, 13, true},
        {"1.x.3", 1, -1, 3, true},
        {"", -1, -1, -1, true},
        {"-1.0.0", -1, 0, 0, true},
        {"40000.0.0", -1, 0, 0, true},
        {"0.0.4294967296", 0, 0, -1, true},
        {"32767.32767.2147483647", 32767, 32767, 2147483647, false},
    };
    for (const auto& c : cases) {
        const TXVersion v = TXVersion::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.release, c.release) << c.text;
        EXPECT_EQ(v.invalid, c.invalid) << c.text;
    }
}

TEST(TXVersionTest, FormatsWithPointsAndRoundTrips) {
    const TXVersion v{1, 0, 13, false};
    EXPECT_EQ(v.toString(), QStringLiteral("1.0.13"));
    EXPECT_EQ(TXVersion::parse(v.toString()), v);
}

TEST(TXVersionTest, ComparesByMajorThenMinorThenRelease) {
    const auto p = [](const char* t) { return TXVersion::parse(QString::fromLatin1(t)); };
    EXPECT_LT(p("1.0.13"), p("1.0.14"));
    EXPECT_LT(p("1.0.99"), p("1.1.0"));
    EXPECT_LT(p("1.9.99"), p("2.0.0"));
    EXPECT_GT(p("1.10.0"), p("1.9.0")) << "numbers, not texts";
    // Leading blanks and zeros do not affect equality.
    EXPECT_EQ(p("1.0.13"), p(" 1.00.13"));
    // An unparsable version compares as never greater, even against 0.0.0.
    EXPECT_FALSE(p("garbage") > p("0.0.0")) << "an unreadable version is never newer";
}
