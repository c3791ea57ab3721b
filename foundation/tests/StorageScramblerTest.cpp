/*
 * Tests a scrambler that turns bytes into printable text under a key. The key is interleaved with
 * the digits of a numeric salt, the data is scrambled together with two paddings, and the result
 * is written in a printable form that escapes lone low bytes and packs runs of them. Hand-worked
 * texts pin the exact output of saltedKey, write and the printable form. Round trips, truncated,
 * damaged and foreign texts, and wrong keys check that tryRead returns the stored bytes or no
 * value, and that read returns an empty array on failure.
 */
#include <gtest/gtest.h>

#include "StorageScrambler.h"
#include "XException.h"

namespace {

const QByteArray kKey = "KEY12345";

// Builds a byte array from int values, so bytes such as 0 and 32 can be listed without a string
// literal stopping early at the zero.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out += char(v);
    return out;
}

// The text of "abc" under kKey with salt 123 and padding 1234567 / 7654321, worked by hand:
// salted key "K1E2Y312345"; body 7b00 11000000 e765f16ae16f0d9b38a10d8d1187109b0f; the
// salt's high byte and the length form one run, the lone low bytes are escaped with "!".
const QByteArray kWorkedText =
    QByteArray::fromHex("7b20254152414141e765f16ae16f214e9b38a1214e8d21528721519b2150");

TEST(StorageScramblerTest, SaltedKeyInterleavesTheSaltDigits) {
    // One salt digit follows each key character from the start. Digits left over when the key is
    // short follow at the end, so "a" with 555 gives "a555" and an empty key gives the digits
    // alone.
    EXPECT_EQ(StorageScrambler::saltedKey("KEY12345", 123), "K1E2Y312345");
    EXPECT_EQ(StorageScrambler::saltedKey("abc", 907), "a9b0c7");
    EXPECT_EQ(StorageScrambler::saltedKey("a", 555), "a555");
    EXPECT_EQ(StorageScrambler::saltedKey("", 100), "100");
}

TEST(StorageScramblerTest, WritesTheHandWorkedText) {
    EXPECT_EQ(StorageScrambler::write("abc", kKey, 123, "1234567", "7654321").toHex(),
              kWorkedText.toHex());
    // The worked text reads back under the same key, so write and read agree on the layout.
    EXPECT_EQ(StorageScrambler::read(kWorkedText, kKey), "abc");
}

TEST(StorageScramblerTest, RejectsSaltOrPaddingTheReaderCouldNotUndo) {
    // Salts of 99 and 1000 are refused before anything is written.
    EXPECT_THROW(StorageScrambler::write("x", kKey, 99, "1234567", "1234567"), XException);
    EXPECT_THROW(StorageScrambler::write("x", kKey, 1000, "1234567", "1234567"), XException);
    // A six-character padding and one with a letter are refused, while the seven-digit padding is
    // accepted.
    EXPECT_THROW(StorageScrambler::write("x", kKey, 500, "123456", "1234567"), XException);
    EXPECT_THROW(StorageScrambler::write("x", kKey, 500, "123456a", "1234567"), XException);
}

TEST(StorageScramblerTest, RoundTripsAnyBytes) {
    QByteArray every(256, '\0');
    for (int i = 0; i < 256; ++i) every[i] = char(i);
    const std::vector<QByteArray> samples = {
        "",
        "a",
        "SENHA123",
        every,
        QByteArray(1000, '\0'),
        QByteArray(500, ' '),
        QByteArray(300, '!') + "x" + QByteArray(300, '\x7f'),
    };
    // The empty key is included, so write and tryRead must round-trip with it as well.
    const std::vector<QByteArray> keys = {kKey, "pwdkey7", "k", ""};
    for (const auto& key : keys) {
        for (const auto& data : samples) {
            // The two-argument write picks its own salt and paddings, which is why two writes of
            // the same data differ further down.
            const QByteArray text = StorageScrambler::write(data, key);
            const auto back = StorageScrambler::tryRead(text, key);
            ASSERT_TRUE(back.has_value()) << data.size() << " under " << key.constData();
            EXPECT_EQ(*back, data) << data.size() << " under " << key.constData();
        }
    }
}

TEST(StorageScramblerTest, PrintableTextHoldsNoControlBytes) {
    QByteArray every(256, '\0');
    for (int i = 0; i < 256; ++i) every[i] = char(i);
    // Writing all 256 values twice forces escapes and runs into the text, and still no character
    // of the text may be below 32.
    const QByteArray text = StorageScrambler::write(every + every, kKey);
    for (char c : text) EXPECT_GE(quint8(c), 32);
}

TEST(StorageScramblerTest, TwoWritesDifferAndBothReadBack) {
    const QByteArray first = StorageScrambler::write("SENHA", kKey);
    const QByteArray second = StorageScrambler::write("SENHA", kKey);
    EXPECT_NE(first, second);
    EXPECT_EQ(StorageScrambler::read(first, kKey), "SENHA");
    EXPECT_EQ(StorageScrambler::read(second, kKey), "SENHA");
}

struct PrintableCase {
    const char* name;
    QByteArray body;
    QByteArray text;
};

std::vector<PrintableCase> printableCases() {
    // A run at its 220-byte cap: a blank, then the count plus 32 as one character, then one
    // character per zero byte.
    const QByteArray run220 = QByteArray(" ") + char(220 + 32) + QByteArray(220, 'A');
    return {
        {"bytes above 33 stand for themselves", "Hello~\xff", "Hello~\xff"},
        {"lone low bytes are escaped", bytes({'x', 0, 'y', 33, 'z', 32}), "x!Ay!bz!a"},
        {"run of four", bytes({0, 1, 2, 3}), QByteArray(" $ABCD")},
        {"run of two with three bytes after its start", bytes({0, 1, 'x', 'y'}), " \"ABxy"},
        {"only two bytes after the start: no run", bytes({'x', 0, 1, 'y'}), "x!A!By"},
        {"three low bytes at the end: no run", bytes({0, 1, 2}), "!A!B!C"},
        {"run reaches the end", bytes({'x', 0, 1, 2, 3}), "x $ABCD"},
        {"run stops at 220 bytes, lone rest", QByteArray(221, '\0'), run220 + "!A"},
        {"run stops at 220 bytes, two left", QByteArray(222, '\0'), run220 + "!A!A"},
        {"run stops at 220 bytes, new run", QByteArray(225, '\0'), run220 + " %AAAAA"},
        {"empty", "", ""},
    };
}

TEST(StorageScramblerTest, PrintableFormMatchesHandWorkedTexts) {
    for (const auto& c : printableCases()) {
        EXPECT_EQ(StorageScrambler::toPrintable(c.body), c.text) << c.name;
        // fromPrintable gives no value for malformed text, so the value is asserted before it is
        // compared.
        const auto back = StorageScrambler::fromPrintable(c.text);
        ASSERT_TRUE(back.has_value()) << c.name;
        EXPECT_EQ(*back, c.body) << c.name;
    }
}

TEST(StorageScramblerTest, MalformedPrintableTextIsRejected) {
    const std::vector<QByteArray> malformed = {
        "abc!",            // escape without its byte
        "abc ",            // run without its count
        "ab $ABC",         // run of four with three bytes left
        QByteArray("  "),  // count character below 33: no bytes
        QByteArray(" \x1f"
                   "A"),  // negative count
    };
    // Each text breaks one rule of the printable form and must give no value; its hex labels a
    // failure.
    for (const auto& text : malformed)
        EXPECT_FALSE(StorageScrambler::fromPrintable(text).has_value()) << text.toHex().constData();
}

TEST(StorageScramblerTest, EveryTruncationOfAValidTextReadsAsEmpty) {
    const QByteArray text = StorageScrambler::write("segredo", kKey);
    // Every proper prefix, the empty one included, must fail rather than decode to shorter data,
    // and read turns each failure into an empty array.
    for (qsizetype n = 0; n < text.size(); ++n) {
        EXPECT_FALSE(StorageScrambler::tryRead(text.left(n), kKey).has_value()) << n;
        EXPECT_EQ(StorageScrambler::read(text.left(n), kKey), QByteArray()) << n;
    }
}

TEST(StorageScramblerTest, DamagedOrForeignTextsReadAsEmpty) {
    QByteArray badSalt = kWorkedText;
    badSalt[0] = char(0x63);  // salt 99
    QByteArray longString = kWorkedText;
    longString[4] = char('R' + 1);  // string length 18, one more than the bytes left
    // Each text fails a different check: a text that is not in the printable form at all, a body
    // of the wrong size, a salt out of range, a string length past the body, and an escape cut
    // off.
    const std::vector<std::pair<const char*, QByteArray>> damaged = {
        {"plain text", "not scrambled at all"},
        {"body of 14 bytes", "abcdefghijklmn"},
        {"salt out of range", badSalt},
        {"string longer than the body", longString},
        {"escape cut off", kWorkedText.left(kWorkedText.size() - 1)},
    };
    for (const auto& [name, text] : damaged) {
        EXPECT_FALSE(StorageScrambler::tryRead(text, kKey).has_value()) << name;
        EXPECT_EQ(StorageScrambler::read(text, kKey), QByteArray()) << name;
    }
}

TEST(StorageScramblerTest, WrongKeyReadsAsEmptyNotAsOtherData) {
    // A wrong or empty key must be detected rather than yield other bytes.
    EXPECT_FALSE(StorageScrambler::tryRead(kWorkedText, "OTHERKEY").has_value());
    EXPECT_FALSE(StorageScrambler::tryRead(kWorkedText, "").has_value());
}

TEST(StorageScramblerTest, StoredEmptyDataIsNotADamagedText) {
    // Stored empty data comes back as a value that holds empty bytes. This tells it apart from a
    // failure, which read would also report as empty.
    const auto back = StorageScrambler::tryRead(StorageScrambler::write("", kKey), kKey);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->isEmpty());
}

}  // namespace
