/*
 * Tests a list of named variant values that is kept sorted by name. Names are trimmed of blanks
 * and found without regard to case, and the list is saved to and loaded from TXData.
 */
#include <gtest/gtest.h>

#include "TXData.h"
#include "TXDataList.h"

TEST(TXDataListTest, NamesAreSortedAndFoundWithoutRegardToCase) {
    TXDataList l;
    // value() adds a missing name, trimmed and holding null, and returns a reference that can be
    // assigned. An existing name is found in any letter case.
    l.value(QStringLiteral("  beta ")) = XVariant::fromInt(2);
    l.value(QStringLiteral("Alpha")) = XVariant::fromString(QStringLiteral("a"));
    l.value(QStringLiteral("gamma"));
    ASSERT_EQ(l.count(), 3);
    EXPECT_EQ(l.name(0), QStringLiteral("Alpha"));
    EXPECT_EQ(l.name(1), QStringLiteral("beta"));
    EXPECT_TRUE(l.valueAt(2).isNull()) << "a new name starts null";
    EXPECT_TRUE(l.contains(QStringLiteral("BETA")));
    EXPECT_EQ(l.value(QStringLiteral("ALPHA")).toString(), QStringLiteral("a"));
    EXPECT_EQ(l.count(), 3) << "looking up an existing name adds nothing";
}

TEST(TXDataListTest, SerialisedFormIsCountThenSortedEntries) {
    TXDataList l;
    l.set(QStringLiteral("b"), XVariant::null());
    l.set(QStringLiteral("A"), XVariant::fromInt(1));
    TXData out;
    l.save(out);
    // Entries are written in sorted order, so A comes before b even though A was set second.
    EXPECT_EQ(out.finish().toHex(),
              QByteArray("02000000" "0100000041" "030001000000" "0100000062" "0100"));
}

TEST(TXDataListTest, LoadingSetsNamesAndAssignmentCopies) {
    TXDataList src;
    src.set(QStringLiteral("x"), XVariant::fromCurrency(1.25));
    src.set(QStringLiteral("y"), XVariant::fromString(QStringLiteral("ç")));
    TXData out;
    src.save(out);
    TXDataList dst;
    dst.set(QStringLiteral("keep"), XVariant::fromInt(5));
    TXData in(out.finish());
    dst.load(in);
    // Loading merges into what the list already holds: keep stays and x and y are added, giving
    // three, and x can then be found as X.
    EXPECT_EQ(dst.count(), 3);
    EXPECT_EQ(dst.value(QStringLiteral("X")).type(), XVariant::Currency);
    EXPECT_EQ(dst.value(QStringLiteral("y")).toString(), QStringLiteral("ç"));
    TXDataList copy = src;
    EXPECT_EQ(copy, src);
}
