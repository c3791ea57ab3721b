/*
 * Tests TXData, a byte reader and writer whose positions count from 1. Each item type is checked
 * byte for byte. Variants are read right at the end of the bytes and written right at the end of
 * the writer's room, so the boundary paths are exercised. Reads past the end must raise the
 * library's error texts, and bytes already handed out must not change when the writer writes
 * again. A new writer has 1000 bytes of room, grows as needed, and finish cuts its bytes to what
 * was written. Strings are held in Windows-1252, so text outside that set is refused.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "TXData.h"
#include "XException.h"
#include "XExceptionText.h"

namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Runs one write callback on a fresh writer and returns its finished bytes.
QByteArray written(const std::function<void(TXData&)>& write) {
    TXData d;
    write(d);
    return d.finish();
}

struct EncodingCase {
    const char* name;
    std::function<void(TXData&)> write;
    const char* bytes;
};

TEST(TXDataTest, ItemsAreEncodedByteForByte) {
    // Integers are little-endian, as the word 0x1234 shows, and the currency 1.5 is written as the
    // scaled integer 15000.
    const std::vector<EncodingCase> cases = {
        {"byte", [](TXData& d) { d.putByte(0xAB); }, "ab"},
        {"bool true", [](TXData& d) { d.putBool(true); }, "01"},
        {"bool false", [](TXData& d) { d.putBool(false); }, "00"},
        {"word", [](TXData& d) { d.putWord(0x1234); }, "3412"},
        {"integer -2", [](TXData& d) { d.putInt(-2); }, "feffffff"},
        {"int64", [](TXData& d) { d.putInt64(0x0102030405060708LL); }, "0807060504030201"},
        {"currency 1.5", [](TXData& d) { d.putCurrencyScaled(15000); }, "983a000000000000"},
        {"extended 1.0", [](TXData& d) { d.putExtended(1.0L); }, "0000000000000080ff3f"},
        {"extended -2.5", [](TXData& d) { d.putExtended(-2.5L); }, "00000000000000a000c0"},
        {"empty string", [](TXData& d) { d.putString(QString()); }, "00000000"},
        {"string ç in 1252", [](TXData& d) { d.putString(QStringLiteral("aç€")); },
         "0300000061e780"},
        {"string0", [](TXData& d) { d.putString0("ab"); }, "616200"},
        {"variant empty", [](TXData& d) { d.putVariant(XVariant()); }, "0000"},
        {"variant null", [](TXData& d) { d.putVariant(XVariant::null()); }, "0100"},
        {"variant smallint",
         [](TXData& d) { d.putVariant(XVariant::fromInteger(XVariant::SmallInt, -1)); },
         "0200ffffffff"},
        {"variant integer", [](TXData& d) { d.putVariant(XVariant::fromInt(7)); }, "030007000000"},
        {"variant double", [](TXData& d) { d.putVariant(XVariant::fromDouble(1.0L)); },
         "05000000000000000080ff3f"},
        {"variant currency", [](TXData& d) { d.putVariant(XVariant::fromCurrency(2.5)); },
         "0600a861000000000000"},
        {"variant date", [](TXData& d) { d.putVariant(XVariant::fromDate(2.0L)); },
         "070000000000000000800040"},
        {"variant string",
         [](TXData& d) { d.putVariant(XVariant::fromString(QStringLiteral("ab"))); },
         "0001020000006162"},
        {"variant boolean", [](TXData& d) { d.putVariant(XVariant::fromBool(true)); }, "0b0001"},
        {"variant shortint",
         [](TXData& d) { d.putVariant(XVariant::fromInteger(XVariant::ShortInt, -3)); },
         "1000fdffffff"},
        {"variant byte",
         [](TXData& d) { d.putVariant(XVariant::fromInteger(XVariant::Byte, 200)); }, "1100c8"},
        {"variant word",
         [](TXData& d) { d.putVariant(XVariant::fromInteger(XVariant::Word, 513)); }, "12000102"},
        {"variant longword",
         [](TXData& d) { d.putVariant(XVariant::fromInteger(XVariant::LongWord, 0xFFFFFFFF)); },
         "1300ffffffff"},
        {"variant int64", [](TXData& d) { d.putVariant(XVariant::fromInt64(-1)); },
         "1400ffffffffffffffff"},
    };
    // Comparing hex on both sides makes a mismatch print readable bytes.
    for (const auto& c : cases) EXPECT_EQ(written(c.write).toHex(), hex(c.bytes).toHex()) << c.name;
}

// A string variant of type String holding bytes.
QByteArray stringVariantBody(const QByteArray& bytes) {
    TXData d;
    // The type code goes first as a word, then the length-prefixed bytes, the same layout
    // putVariant gives a string.
    d.putWord(XVariant::String);
    d.putString(bytes);
    return d.finish();
}

TEST(TXDataTest, VariantsReadTheSameWhereverTheyLie) {
    // Each body is read with a growing tail of other bytes after it, so that it is decoded
    // right at the end of the bytes, near it and with bytes to spare.
    struct Case {
        QByteArray body;
        std::optional<XVariant> value;       // none: a float without a valid x87 value
        const char* writtenAgain = nullptr;  // the bytes it writes when not the body's own
    };
    // One text exactly fills the variant's inline capacity and the other is one byte longer, so
    // both storage paths are read and written.
    const QByteArray inlineText(XVariant::kInlineCapacity, 'i');
    const QByteArray sharedText(XVariant::kInlineCapacity + 1, 's');
    const char zeros[XVariant::kInlineCapacity] = {};
    const std::vector<Case> cases = {
        {hex("0000"), XVariant()},
        {hex("0100"), XVariant::null()},
        {hex("0900"), XVariant(), "0000"},  // an unknown code carries nothing, reads as empty
        {hex("ffff"), XVariant(), "0000"},
        {hex("0200ffffffff"), XVariant::fromInteger(XVariant::SmallInt, -1)},
        // 300 as a 16-bit integer stays whole
        {hex("02002c010000"), XVariant::fromNumberBytes(zeros, 300, XVariant::SmallInt)},
        {hex("0300feffffff"), XVariant::fromInt(-2)},
        {hex("04000000000000000080ff3f"), XVariant::fromDouble(1.0L, XVariant::Single)},
        {hex("05000000000000000080ff3f"), XVariant::fromDouble(1.0L)},
        {hex("0600a861000000000000"), XVariant::fromCurrencyScaled(25000)},
        {hex("070000000000000000800040"), XVariant::fromDate(2.0L)},
        {hex("07000100000000000000ff3f"), std::nullopt},  // its bytes travel unchanged
        {hex("0800020000006162"), XVariant::fromBytes("ab", XVariant::OleStr)},
        {hex("4800020000006162"), XVariant::fromBytes("ab", XVariant::StrArg)},
        {hex("0001020000006162"), XVariant::fromBytes("ab")},
        {hex("000100000000"), XVariant::fromBytes("")},
        {hex("00010300000081908d"), XVariant::fromBytes(hex("81908d"))},  // not text in 1252
        {stringVariantBody(inlineText), XVariant::fromBytes(inlineText)},
        {stringVariantBody(sharedText), XVariant::fromBytes(sharedText)},
        {hex("0b0001"), XVariant::fromBool(true)},
        {hex("0b0005"), XVariant::fromBool(true), "0b0001"},  // any non-zero byte is true
        {hex("0b0000"), XVariant::fromBool(false)},
        {hex("1000fdffffff"), XVariant::fromInteger(XVariant::ShortInt, -3)},
        {hex("1100c8"), XVariant::fromInteger(XVariant::Byte, 200)},
        {hex("12000102"), XVariant::fromInteger(XVariant::Word, 513)},
        {hex("1300ffffffff"), XVariant::fromInteger(XVariant::LongWord, 0xFFFFFFFF)},
        {hex("1400ffffffffffffffff"), XVariant::fromInt64(-1)},
    };
    for (const Case& c : cases) {
        // Cases that are not written back unchanged name the bytes putVariant gives instead.
        const QByteArray expected = c.writtenAgain ? hex(c.writtenAgain) : c.body;
        // The tail grows from zero past a type word, a four-byte length and a full inline text,
        // plus two more bytes, so each decode path meets every amount of room after it.
        for (int tail = 0; tail <= 2 + 4 + XVariant::kInlineCapacity + 2; ++tail) {
            // The tail is filled with 0xA5, so a read that strays into it would change the value.
            const QByteArray bytes = c.body + QByteArray(tail, '\xA5');
            TXData in(bytes);
            const XVariant v = in.getVariant();
            const std::string where =
                c.body.toHex().toStdString() + ", tail " + std::to_string(tail);
            // Positions start at 1, so after an n-byte body the reader must be at n + 1, which
            // shows that no tail byte was consumed.
            EXPECT_EQ(in.pos(), c.body.size() + 1) << where;
            if (c.value) {
                EXPECT_EQ(v.type(), c.value->type()) << where;
                EXPECT_EQ(v, *c.value) << where;
                // toInt64 is compared as well, so numeric kinds are also checked through a
                // conversion, not only by equality.
                EXPECT_EQ(v.toInt64(), c.value->toInt64()) << where;
            }
            TXData out;
            out.putVariant(v);
            EXPECT_EQ(out.finish().toHex(), expected.toHex()) << where;
        }
    }
}

TEST(TXDataTest, StringLengthsPastTheEndRaiseWhateverFollows) {
    for (int tail = 0; tail <= 2 + 4 + XVariant::kInlineCapacity + 2; ++tail) {
        // A length one past the tail, a negative length and the largest qint32 must all raise the
        // same text, whatever bytes follow the header.
        for (const qint32 length : {tail + 1, -1, std::numeric_limits<qint32>::max()}) {
            TXData head;
            head.putWord(XVariant::String);
            head.putInt(length);
            TXData in(head.finish() + QByteArray(tail, 'x'));
            EXPECT_EQ(XExceptionText::of([&] { in.getVariant(); }),
                      QStringLiteral("GetS error - bigger than pack"))
                << "length " << length << ", tail " << tail;
        }
    }
}

TEST(TXDataTest, VariantTypesKeepTheirKind) {
    TXData in(
        hex("0600a861000000000000"
            "0200ffffffff"
            "0b0005"
            "09001234"));
    const XVariant cur = in.getVariant();
    EXPECT_EQ(cur.type(), XVariant::Currency);
    EXPECT_DOUBLE_EQ(cur.toDouble(), 2.5);
    const XVariant small = in.getVariant();
    EXPECT_EQ(small.type(), XVariant::SmallInt);
    EXPECT_EQ(small.toInt(), -1);
    const XVariant b = in.getVariant();
    EXPECT_TRUE(b.toBool()) << "any non-zero byte reads as true";
    const XVariant unknown = in.getVariant();
    EXPECT_TRUE(unknown.isEmpty()) << "an unknown code carries nothing and reads as empty";
    // The unknown code consumes only its two-byte type and leaves 1234 unread. The four reads take
    // 10 + 6 + 3 + 2 = 21 bytes, so the 1-based position is 22.
    EXPECT_EQ(in.pos(), 22);
}

TEST(TXDataTest, WriterGrowsAndFinishCutsToPos) {
    TXData d;
    EXPECT_EQ(d.size(), 1000);
    EXPECT_EQ(d.pos(), 1);
    const QByteArray big(5000, 'x');
    // A 5000-byte string is more than the starting room of 1000, so the writer must grow.
    d.putString(big);
    d.putInt(9);
    const QByteArray out = d.finish();
    EXPECT_EQ(out.size(), 4 + 5000 + 4);
    // finish shrinks the writer's own size as well, not only the bytes it returns.
    EXPECT_EQ(d.size(), out.size());
    TXData in(out);
    EXPECT_EQ(in.getStringBytes(), big);
    EXPECT_EQ(in.getInt(), 9);
}

TEST(TXDataTest, StringViewsPointIntoTheReadersBytes) {
    const QByteArray bytes =
        hex("020000006162"
            "03000000");
    TXData in(bytes);
    const QByteArrayView view = in.getStringView();
    EXPECT_EQ(view, QByteArrayView("ab"));
    // The view's pointer equals an offset into the caller's QByteArray, just past the four-byte
    // length, so the reader shares that buffer rather than holding its own.
    EXPECT_EQ(view.data(), bytes.constData() + 4);
    EXPECT_EQ(in.getInt(), 3);
}

TEST(TXDataTest, ReadsPastTheEndRaiseTheLibraryTexts) {
    struct Case {
        const char* bytes;
        std::function<void(TXData&)> read;
        QString error;
    };
    // Each read runs short: a declared length beyond what is left, a zero-terminated string with
    // no zero, an integer cut off, and variants whose payload is cut off. The expected text
    // differs by the kind of read.
    const std::vector<Case> cases = {
        {"05000000616263", [](TXData& d) { d.getString(); }, "GetS error - bigger than pack"},
        {"ffffffff", [](TXData& d) { d.getStringBytes(); }, "GetS error - bigger than pack"},
        {"0300000061", [](TXData& d) { d.getStringView(); }, "GetS error - bigger than pack"},
        {"616263", [](TXData& d) { d.getString0(); }, "GetS0 error - bigger than pack"},
        {"", [](TXData& d) { d.getString0(); }, "GetS0 error - bigger than pack"},
        {"0102", [](TXData& d) { d.getInt(); }, "Get error - bigger than pack"},
        {"0500", [](TXData& d) { d.getVariant(); }, "Get error - bigger than pack"},
        {"08000a000000", [](TXData& d) { d.getVariant(); }, "GetS error - bigger than pack"},
    };
    for (const auto& c : cases) {
        TXData in(hex(c.bytes));
        try {
            c.read(in);
            // Reaching this line means the read returned normally, which is itself the failure.
            ADD_FAILURE() << "no error for " << c.bytes;
        } catch (const XException& e) {
            EXPECT_EQ(e.message(), c.error) << c.bytes;
        }
    }
}

TEST(TXDataTest, EdgeSizes) {
    // An empty string is only its four-byte length, and a null variant only its two-byte type
    // code.
    EXPECT_EQ(written([](TXData& d) { d.putString(QByteArray()); }).size(), 4);
    EXPECT_EQ(written([](TXData& d) { d.putVariant(XVariant::null()); }).size(), 2);
    TXData in(hex("6162006364"));
    EXPECT_EQ(in.getString0(), QByteArray("ab"));
    // getString0 also consumes the terminating zero: three bytes read from position 1 leave the
    // reader at 4.
    EXPECT_EQ(in.pos(), 4);
}

TEST(TXDataTest, TextThatWindows1252CannotHoldIsRefused) {
    TXData d;
    // A character with no Windows-1252 form raises rather than being replaced.
    EXPECT_THROW(d.putString(QStringLiteral("漢")), XException);
}

TEST(TXDataTest, VariantsAtTheEndOfTheRoomAreWrittenExactly) {
    // Each variant is written at every position near the end of the writer's room, so that
    // it lands inside the room, across its end and right after it.
    struct Case {
        const char* name;
        XVariant value;
        std::function<void(TXData&)> expected;  // the same encoding from the plain items
    };
    const QByteArray inlineText(XVariant::kInlineCapacity, 'i');
    const QByteArray sharedText(XVariant::kInlineCapacity + 1, 's');
    const std::vector<Case> cases = {
        {"null", XVariant::null(), [](TXData& d) { d.putWord(1); }},
        {"integer", XVariant::fromInt(-7),
         [](TXData& d) {
             d.putWord(3);
             d.putInt(-7);
         }},
        {"int64", XVariant::fromInt64(0x0102030405060708LL),
         [](TXData& d) {
             d.putWord(20);
             d.putInt64(0x0102030405060708LL);
         }},
        {"double", XVariant::fromDouble(-2.5L),
         [](TXData& d) {
             d.putWord(5);
             d.putExtended(-2.5L);
         }},
        {"currency", XVariant::fromCurrencyScaled(-15000),
         [](TXData& d) {
             d.putWord(6);
             d.putCurrencyScaled(-15000);
         }},
        {"boolean", XVariant::fromBool(true),
         [](TXData& d) {
             d.putWord(11);
             d.putBool(true);
         }},
        {"word", XVariant::fromInteger(XVariant::Word, 0xBEEF),
         [](TXData& d) {
             d.putWord(18);
             d.putWord(0xBEEF);
         }},
        {"short string", XVariant::fromBytes(QByteArray("ab"), XVariant::StrArg),
         [](TXData& d) {
             d.putWord(72);
             d.putString(QByteArray("ab"));
         }},
        {"longest inline string", XVariant::fromBytes(inlineText),
         [&](TXData& d) {
             d.putWord(256);
             d.putString(inlineText);
         }},
        {"shared string", XVariant::fromBytes(sharedText),
         [&](TXData& d) {
             d.putWord(256);
             d.putString(sharedText);
         }},
    };
    for (const Case& c : cases) {
        for (int gap = 0; gap <= 2 + 4 + XVariant::kInlineCapacity + 2; ++gap) {
            TXData d;
            TXData expected;
            // Filler leaves exactly gap bytes of room before the variant, from none up to past a
            // full inline string.
            const QByteArray filler(d.size() - gap, 'f');
            // Both writers get the same filler, so only the variant's own encoding can make them
            // differ.
            for (TXData* w : {&d, &expected}) w->putBytes(filler.constData(), filler.size());
            d.putVariant(c.value);
            c.expected(expected);
            // A byte written after the variant shows that the write left the position exactly at
            // its end.
            for (TXData* w : {&d, &expected}) w->putByte(0x5A);
            EXPECT_EQ(d.finish().toHex(), expected.finish().toHex()) << c.name << ", gap " << gap;
        }
    }
}

TEST(TXDataTest, WritesNeverReachBytesHandedOut) {
    TXData a;
    a.putInt(1);
    EXPECT_EQ(a.bytes().toHex(), QByteArray("01000000")) << "an open writer gives what it wrote";
    // A copied writer goes on independently: b's write must not appear in a, and a's must not
    // appear in b.
    TXData b(a);
    b.putInt(2);
    a.putInt(3);
    const QByteArray first = a.finish();
    EXPECT_EQ(first.toHex(), QByteArray("0100000003000000"));
    EXPECT_EQ(b.finish().toHex(), QByteArray("0100000002000000"));

    // After finish, rewinding and writing changes only a's own bytes, while first keeps what
    // finish returned. bytes() then ends at the position, so only the rewritten integer shows.
    a.setPos(1);
    a.putInt(9);  // writing again after finish works on a private copy
    EXPECT_EQ(first.toHex(), QByteArray("0100000003000000"));
    EXPECT_EQ(a.bytes().toHex(), QByteArray("09000000"));

    // The writer moved into holds b's bytes, and overwriting a copy assigned from it must leave it
    // untouched.
    TXData moved(std::move(b));
    TXData assigned;
    assigned = moved;
    assigned.setPos(1);
    assigned.putInt(4);
    EXPECT_EQ(moved.bytes().toHex(), QByteArray("0100000002000000"));
}

TEST(TXDataTest, PositionsOutsideTheBytesAreRefused) {
    TXData in(hex("01020304"));
    // Positions 0, -1 and 6 are refused and leave the reader at 1. Position 5, just after the
    // fourth byte, is accepted and is the end, so any further read raises.
    for (const qint32 pos : {0, -1, 6}) {
        EXPECT_THROW(in.setPos(pos), XException) << pos;
        EXPECT_EQ(in.pos(), 1) << pos;
    }
    in.setPos(5);
    EXPECT_TRUE(in.atEnd());
    EXPECT_THROW(in.getByte(), XException);
}

}  // namespace
