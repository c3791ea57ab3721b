/*
 * Checks that XVariant's byte strings keep their type and bytes across every copy and move form,
 * including self-assignment. It also checks that assigning across kinds replaces the value whole,
 * and that conversions read short and long strings the same way. The lengths straddle
 * kInlineCapacity, so both storage forms are exercised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "XVariant.h"

namespace {

// Lengths on both sides of the largest string a value holds inside itself.
const std::vector<int> kStringLengths = {
    0,  1, XVariant::kInlineCapacity - 1, XVariant::kInlineCapacity, XVariant::kInlineCapacity + 1,
    300};

// Letters a to z repeat through the buffer, so a wrong or shifted byte anywhere changes the
// comparison.
QByteArray textOf(int length) {
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) bytes[i] = char('a' + i % 26);
    return bytes;
}

TEST(XVariantTest, StringsKeepTheirBytesAndTypeThroughCopiesAndMoves) {
    // Each of the three string types must survive every step with its own type tag.
    for (const XVariant::Type type : {XVariant::String, XVariant::OleStr, XVariant::StrArg}) {
        for (const int length : kStringLengths) {
            const QByteArray bytes = textOf(length);
            const auto check = [&](const XVariant& v, const char* how) {
                EXPECT_EQ(v.type(), type) << how << " " << length;
                EXPECT_EQ(v.rawBytes(), bytes) << how << " " << length;
                EXPECT_EQ(v.bytesView(), QByteArrayView(bytes)) << how << " " << length;
            };
            const XVariant fromArray = XVariant::fromBytes(bytes, type);
            check(fromArray, "from a byte array");
            check(XVariant::fromBytesCopy(bytes.constData(), bytes.size(), type), "from bytes");

            XVariant copy(fromArray);
            check(copy, "copied");
            // Starts as an integer, so the copy assignment has to switch from a non-string kind to
            // a string.
            XVariant assigned = XVariant::fromInt(5);
            assigned = copy;
            check(assigned, "copy-assigned");
            XVariant moved(std::move(copy));
            check(moved, "moved");
            // Starts as a 200-byte string, longer than inline capacity, so the move assignment has
            // to release that value first.
            XVariant moveAssigned = XVariant::fromBytes(textOf(200));
            moveAssigned = std::move(moved);
            check(moveAssigned, "move-assigned");
            // Assigning the value to itself must leave its type and bytes intact.
            XVariant& alias = moveAssigned;
            moveAssigned = alias;
            check(moveAssigned, "assigned to itself");
            // Checked last: copying, moving and reassigning the copies must not have changed or
            // released the bytes the original holds.
            check(fromArray, "the original after all that");
        }
    }
}

TEST(XVariantTest, AValueOverwrittenByAnotherKindTakesItWhole) {
    const std::vector<XVariant> values = {
        XVariant(),
        XVariant::null(),
        XVariant::fromInt64(-1),
        XVariant::fromDouble(2.5L),
        XVariant::fromCurrencyScaled(15000),
        XVariant::fromBool(true),
        XVariant::fromBytes(textOf(3)),
        XVariant::fromBytes(textOf(XVariant::kInlineCapacity + 10)),
    };
    // Every ordered pair of the eight values, same-kind pairs included, must match the source in
    // type, equality and text.
    for (size_t from = 0; from < values.size(); ++from) {
        for (size_t to = 0; to < values.size(); ++to) {
            XVariant v = values[from];
            v = values[to];
            EXPECT_EQ(v.type(), values[to].type()) << from << " -> " << to;
            EXPECT_EQ(v, values[to]) << from << " -> " << to;
            EXPECT_EQ(v.toString(), values[to].toString()) << from << " -> " << to;
        }
    }
}

TEST(XVariantTest, ConversionsReadInlineAndSharedStringsAlike) {
    struct Case {
        QByteArray bytes;
        qint64 integer;
        double real;
        bool boolean;
    };
    // The padding pushes these texts past inline capacity, so the long-string storage is read too.
    const QByteArray padding(XVariant::kInlineCapacity, ' ');
    // Conversions trim spaces. "2,5" reads as 2.5 and rounds to 3 as an integer. "S" and "true"
    // are true as booleans and 0 as numbers, and numeric texts are false.
    const std::vector<Case> cases = {
        {" 42 ", 42, 42, false},
        {"2,5", 3, 2.5, false},
        {"S", 0, 0, true},
        {padding + "-7" + padding, -7, -7, false},
        {padding + "true", 0, 0, true},
    };
    for (const Case& c : cases) {
        const XVariant v = XVariant::fromBytes(c.bytes);
        EXPECT_EQ(v.toInt64(), c.integer) << c.bytes.constData();
        EXPECT_DOUBLE_EQ(v.toDouble(), c.real) << c.bytes.constData();
        EXPECT_EQ(v.toBool(), c.boolean) << c.bytes.constData();
        EXPECT_EQ(v.toBytes(), c.bytes);
        EXPECT_EQ(v.toString(), QString::fromLatin1(c.bytes));
    }
}

}  // namespace
