/*
 * Tests XIPv4::check. It accepts four dot-separated decimal parts from 0 to 255, allows blanks
 * around the address and around each part as well as leading zeros, and writes the normalised
 * form; on rejection it leaves the output string untouched.
 */
#include <gtest/gtest.h>

#include "XIPv4.h"

TEST(XIPv4Test, AcceptsAndNormalisesDottedAddresses) {
    const struct {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"10.0.0.1", "10.0.0.1"},
        {"  10.0.0.01  ", "10.0.0.1"},
        {"192. 168 .000.255", "192.168.0.255"},
        {"0.0.0.0", "0.0.0.0"},
    };
    for (const auto& c : cases) {
        QString normalised;
        EXPECT_TRUE(XIPv4::check(QString::fromLatin1(c.text), &normalised)) << c.text;
        EXPECT_EQ(normalised, QString::fromLatin1(c.normalised));
    }
}

TEST(XIPv4Test, RejectsWhatIsNotAnAddress) {
    for (const char* text :
         {"10.0.0.256", "10.0.0.1.", "10.0.0", "10.0.0.1.5", "10..0.1", "a.b.c.d", "-1.0.0.1",
          "10.0.0.99999999999", "", "   ", "10.0.0.+1", "1 0.0.0.1"}) {
        QString normalised = QStringLiteral("untouched");
        EXPECT_FALSE(XIPv4::check(QString::fromLatin1(text), &normalised)) << text;
        EXPECT_EQ(normalised, QStringLiteral("untouched"));
    }
}
