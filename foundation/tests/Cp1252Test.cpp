/*
 * Tests for Cp1252. Every byte value must decode and encode back to itself, and each listed byte
 * must decode to the code point paired with it and encode back. Text outside the code page must be
 * refused, with encode throwing an XException that carries the shown message.
 */
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "XException.h"

TEST(Cp1252Test, EveryByteSurvivesDecodeAndEncode) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
}

TEST(Cp1252Test, MapsTheWindowsRange) {
    const struct {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178},
                 {0xE7, 0x00E7}, {0xE3, 0x00E3}, {0x41, 0x0041}, {0x81, 0x0081}};
    for (const auto& c : cases) {
        const QString s = Cp1252::decode(QByteArray(1, char(c.byte)));
        EXPECT_EQ(s.at(0).unicode(), c.unicode) << int(c.byte);
        EXPECT_EQ(Cp1252::encode(s), QByteArray(1, char(c.byte)));
    }
}

TEST(Cp1252Test, RefusesCharactersOutsideTheCodePage) {
    EXPECT_FALSE(Cp1252::canEncode(QStringLiteral("a\u4E2D")));
    EXPECT_TRUE(Cp1252::canEncode(QStringLiteral("Ação €")));
    try {
        Cp1252::encode(QStringLiteral("x\u4E2D"));
        // This is reached only when encode returns instead of throwing.
        FAIL();
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Caractere não representável em Windows-1252: U+4E2D"));
    }
}
