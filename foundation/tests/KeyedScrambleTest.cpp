/*
 * Checks a keyed byte scrambler against hand-worked bytes. forward must give the listed output and
 * reverse must restore the input. An empty key must leave the data unchanged, and reverse must
 * undo forward over all 256 byte values.
 */
#include <gtest/gtest.h>

#include "KeyedScramble.h"

namespace {

struct ScrambleCase {
    const char* name;
    QByteArray plain;
    QByteArray key;
    QByteArray scrambled;
};

// Worked by hand: "ABCD" under "xy" is 65-120+1, 66+121+2, 67-120+3, 68+121+4 (mod 256).
// Positions wrap at 256: under key 1, the zero bytes at positions 256, 257 and 258 give
// 0+1+256, 0-1+257 and 0+1+258, that is 1, 0 and 3.
std::vector<ScrambleCase> cases() {
    QByteArray zeros(258, '\0');
    QByteArray zerosScrambled(258, '\0');
    // Builds the expected bytes for the wrap case: odd 1-based positions subtract the key and even
    // ones add it, so position i gives i-1 when odd and i+1 when even, cut to a byte. For example,
    // i=257 gives 256, which wraps to 0.
    for (int i = 1; i <= 258; ++i) zerosScrambled[i - 1] = char(quint8(i % 2 == 0 ? i + 1 : i - 1));
    return {
        {"two-byte key", "ABCD", "xy", QByteArray::fromHex("cabdcec1")},
        {"key longer than data", "Z", "abc", QByteArray::fromHex("fa")},
        {"positions wrap at 256", zeros, QByteArray(1, '\x01'), zerosScrambled},
        {"empty data", "", "key", ""},
    };
}

TEST(KeyedScrambleTest, ForwardAndReverseMatchHandWorkedBytes) {
    for (const auto& c : cases()) {
        QByteArray bytes = c.plain;
        KeyedScramble::forward(bytes, c.key);
        // Comparing hex makes a mismatch print readable bytes, and the case name labels the
        // failure.
        EXPECT_EQ(bytes.toHex(), c.scrambled.toHex()) << c.name;
        KeyedScramble::reverse(bytes, c.key);
        EXPECT_EQ(bytes, c.plain) << c.name;
    }
}

TEST(KeyedScrambleTest, EmptyKeyLeavesBytesUnchanged) {
    QByteArray bytes("\x00\xff secret", 9);
    const QByteArray original = bytes;
    KeyedScramble::forward(bytes, {});
    EXPECT_EQ(bytes, original);
    KeyedScramble::reverse(bytes, {});
    EXPECT_EQ(bytes, original);
}

TEST(KeyedScrambleTest, ReverseUndoesForwardForEveryByteValue) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    const QByteArray key("\xff\x00\x80k", 4);
    QByteArray bytes = all;
    KeyedScramble::forward(bytes, key);
    // Guards against forward doing nothing, which would let the round trip pass trivially.
    EXPECT_NE(bytes, all);
    KeyedScramble::reverse(bytes, key);
    EXPECT_EQ(bytes, all);
}

}  // namespace
