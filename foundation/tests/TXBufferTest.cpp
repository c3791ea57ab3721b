/*
 * Tests a ring buffer of bytes. Appends may wrap past the end of its storage, and head(n) returns
 * n contiguous bytes from the front, or null when fewer are queued. Storage grows when an append
 * does not fit, and clear(true) resets it.
 */
#include <gtest/gtest.h>

#include "TXBuffer.h"

TEST(TXBufferTest, QueuesAcrossTheRingEdgeAndStraightens) {
    TXBuffer b(8);
    b.append("abcdef", 6);
    // Removing four leaves ef at the ring's end, so the next four bytes must wrap to its start.
    b.remove(4);
    b.append("ghij", 4);  // wraps around the end of the ring
    EXPECT_EQ(b.count(), 6);
    EXPECT_EQ(b.capacity(), 8) << "it fitted without growing";
    const char* h = b.head(6);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QByteArray(h, 6), QByteArray("efghij"));
    EXPECT_EQ(b.head(7), nullptr);
}

TEST(TXBufferTest, GrowsByAQuarterAndResetsWhenEmptied) {
    TXBuffer b(4);
    b.append("abc", 3);
    b.append("defgh", 5);
    // Eight bytes are needed, and a quarter more makes the capacity at least 10.
    EXPECT_GE(b.capacity(), qsizetype((5 + 3) * 1.25));
    EXPECT_EQ(QByteArray(b.head(8), 8), QByteArray("abcdefgh"));
    b.remove(8);
    EXPECT_EQ(b.count(), 0);
    b.clear(true);
    EXPECT_EQ(b.capacity(), 1);
    b.append("xy", 2);
    EXPECT_EQ(QByteArray(b.head(2), 2), QByteArray("xy"));
}
