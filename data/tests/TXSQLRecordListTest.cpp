// Field lists, row blocks decoded into the pre-created slots, and the filter.
#include <gtest/gtest.h>

#include "SQLRowBlock.h"
#include "TXData.h"
#include "TXSQL.h"
#include "WireBytes.h"
#include "XDateTime.h"
#include "XExceptionText.h"

using namespace WireBytes;

namespace {

// Field list of ID integer, NOME string(30), PRECO currency, PESO float, QUANDO date-time,
// ARQ blob, X unknown.
QByteArray allTypesFieldList() {
    // Each field entry is an entry version 1, the name, the type name and the size. The list
    // starts with list version 1 and the count 7. The upper-case "SFTBLOB" is still read as
    // sftBlob.
    auto field = [](const char* name, const char* type, qint32 size) {
        return i32(1) + str(name) + str(type) + i32(size);
    };
    return i32(1) + i32(7) + field("ID", "sftInteger", 4) + field("NOME", "sftString", 30) +
           field("PRECO", "sftCurrency", 8) + field("PESO", "sftFloat", 8) +
           field("QUANDO", "sftDateTime", 8) + field("ARQ", "SFTBLOB", 0) +
           field("X", "sftUnknown", 0);
}

// One row of the all-types structure: every value present.
QByteArray fullRow(qint64 id, const QByteArray& nome) {
    // The row starts with a present flag and row version 1. Then each field has a null flag,
    // followed by its value when the flag is false. ID is an i64, the currency a scaled i64, float
    // and date-time are 10-byte extended values, and the blob a length-prefixed string. X has only
    // its flag and reads back empty.
    return boolean(true) + i32(1) + boolean(false) + i64(id) + boolean(false) + str(nome) +
           boolean(false) + i64(12345) + boolean(false) + ext(2.5L) + boolean(false) +
           ext(45000.25L) + boolean(false) + str(QByteArray("\x00\xff", 2)) + boolean(false);
}

// One row with every value null.
QByteArray nullRow() {
    // All seven null flags are set, so no value bytes follow.
    QByteArray r = boolean(true) + i32(1);
    for (int i = 0; i < 7; ++i) r += boolean(true);
    return r;
}

// What a session does for a select: the rows are incomplete once it is sent, and
// "FETCHSTRUCT" creates the slots.
void prepare(TXSQL& sql, qint32 slotCount) {
    // Incompleteness is needed so a later block can complete the list. The list becomes complete
    // only when every pre-created slot has been loaded.
    sql.recordList().setComplete(false);
    TXData fields(allTypesFieldList());
    // slotCount empty rows are created up front. Block rows then fill them by index.
    sql.loadStructure(slotCount, fields);
}

// Returns the block header's start row and count, and also checks that decoding consumed the whole
// block.
std::pair<qint32, qint32> load(TXSQL& sql, const QByteArray& block) {
    TXData in(block);
    const auto result = sql.loadRowBlock(in);
    EXPECT_TRUE(in.atEnd()) << "block not read to its end";
    return result;
}

}  // namespace

// Loading replaces earlier fields (OLD is gone) and findField ignores case. Saving writes
// canonical type names, so the round trip differs from the input only in "SFTBLOB" becoming
// "sftBlob".
TEST(TXSQLFieldList, LoadsNamesTypesAndSizes) {
    TXSQL sql;
    sql.structure().addField("OLD", sftString);
    prepare(sql, 0);
    const TXSQLStruct& st = sql.structure();
    ASSERT_EQ(st.fieldCount(), 7);
    EXPECT_EQ(st.field(1).name(), QStringLiteral("NOME"));
    EXPECT_EQ(st.field(1).type(), sftString);
    EXPECT_EQ(st.field(1).size(), 30);
    EXPECT_EQ(st.field(5).type(), sftBlob);
    EXPECT_EQ(st.findField("quando"), 4);
    EXPECT_EQ(st.findField("OLD"), -1);
    TXData again;
    st.saveFieldList(again);
    QByteArray canonical = allTypesFieldList();
    canonical.replace("SFTBLOB", "sftBlob");
    EXPECT_EQ(again.finish(), canonical);
}

// The cases are a wrong list version, a wrong entry version, an unknown type name, and a count of
// 2 with one entry. Each throws and keeps the structure's earlier field.
TEST(TXSQLFieldList, DamagedListsRaiseAndKeepTheFields) {
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {i32(2), "Incorrect version in TXSQLRecord.LoadFromData"},
        {i32(1) + i32(1) + i32(0), "Incorrect version in TXSQLRecord.LoadFromData"},
        {i32(1) + i32(1) + i32(1) + str("A") + str("sftText") + i32(0),
         "Invalid field type sftText"},
        {i32(1) + i32(2) + i32(1) + str("A") + str("sftString") + i32(0),
         "Get error - bigger than pack"},
    };
    for (const auto& [bytes, message] : cases) {
        TXSQLStruct st;
        st.addField("KEEP", sftInteger);
        TXData in(bytes);
        EXPECT_EQ(XExceptionText::of([&] { st.loadFieldList(in); }), message);
        EXPECT_EQ(st.fieldCount(), 1);
    }
}

TEST(TXSQLRowBlock, DecodesEveryFieldTypeIntoItsSlot) {
    TXSQL sql;
    prepare(sql, 3);
    EXPECT_EQ(sql.cursor(), -1);
    const auto [start, count] =
        load(sql, i32(1) + i32(2) + i32(1) + fullRow(7, "Ação") + nullRow());
    EXPECT_EQ(start, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sql.cursor(), -1);  // the block did not start the result
    EXPECT_EQ(sql.loadedCount(), 2);
    EXPECT_FALSE(sql.isComplete());
    EXPECT_TRUE(sql.valueAt(0, "ID").isNull());  // not arrived yet
    EXPECT_EQ(sql.rowState(0), TXSQLRecord::Empty);
    EXPECT_EQ(sql.rowState(1), TXSQLRecord::Loaded);
    EXPECT_EQ(sql.valueAt(1, "ID").toInt64(), 7);
    EXPECT_EQ(sql.valueAt(1, "NOME").rawBytes(), QByteArray("Ação"));
    EXPECT_EQ(sql.valueAt(1, "PRECO").toCurrencyScaled(), 12345);
    EXPECT_EQ(sql.valueAt(1, "PESO").toDouble(), 2.5);
    EXPECT_EQ(sql.valueAt(1, "QUANDO").type(), XVariant::Date);
    EXPECT_EQ(sql.valueAt(1, "QUANDO").toExtended(), 45000.25L);
    EXPECT_EQ(sql.valueAt(1, "ARQ").rawBytes(), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(sql.valueAt(1, "X").isEmpty());
    for (const char* f : {"ID", "NOME", "PRECO", "PESO", "QUANDO", "ARQ", "X"})
        EXPECT_TRUE(sql.valueAt(2, f).isNull()) << f;

    // Filling slot 0 loads all three slots, which completes the list and moves the cursor to row
    // 0.
    load(sql, i32(1) + i32(1) + i32(0) + fullRow(5, "x"));
    EXPECT_EQ(sql.cursor(), 0);
    EXPECT_TRUE(sql.isComplete());
}

TEST(TXSQLRowBlock, EmptyAndAbsentBlocks) {
    TXSQL zero;
    prepare(zero, 0);
    // With zero slots, a zero count alone completes the list.
    load(zero, i32(1) + i32(0));  // no start row follows a count of 0
    EXPECT_TRUE(zero.isComplete());
    EXPECT_EQ(zero.cursor(), -1);

    TXSQL absent;
    prepare(absent, 2);
    // Two rows whose present flag is false leave both slots unloaded, so the list stays
    // incomplete.
    load(absent, i32(1) + i32(2) + i32(0) + boolean(false) + boolean(false));
    EXPECT_EQ(absent.loadedCount(), 0);
    EXPECT_FALSE(absent.isComplete());
}

TEST(TXSQLRowBlock, ARowSentTwiceIsCountedOnce) {
    TXSQL sql;
    prepare(sql, 2);
    // Slot 0 arrives twice. The second copy overwrites its values but is counted once, and slot 1
    // is still missing.
    load(sql, i32(1) + i32(1) + i32(0) + fullRow(1, "a"));
    load(sql, i32(1) + i32(1) + i32(0) + fullRow(2, "b"));
    EXPECT_EQ(sql.loadedCount(), 1);
    EXPECT_FALSE(sql.isComplete());
    EXPECT_EQ(sql.valueAt(0, "ID").toInt64(), 2);
}

TEST(TXSQLRowBlock, DamagedBlocksRaiseWithoutTouchingOtherSlots) {
    // The cases are: a wrong block version; start 2 beyond two slots; a negative start; a huge
    // count; row version 3, whose message ends with a number equal to the whole block's size; a
    // truncated string; and a header cut before its start row. Each leaves the slots empty and the
    // count at 2.
    const QByteArray badRowVersion = boolean(true) + i32(3) + QByteArray(20, 0);
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {i32(2) + i32(0), "invalid version in TXSQLRecordList.FetchIn"},
        {i32(1) + i32(1) + i32(2) + fullRow(1, "a"),
         "row block out of range in TXSQLRecordList.FetchIn"},
        {i32(1) + i32(1) + i32(-1) + fullRow(1, "a"),
         "row block out of range in TXSQLRecordList.FetchIn"},
        {i32(1) + i32(0x7fffffff) + i32(1), "row block out of range in TXSQLRecordList.FetchIn"},
        {i32(1) + i32(1) + i32(1) + badRowVersion,
         "Incorrect version in TXSQLRecordLoadFromData 3 " +
             QString::number(12 + badRowVersion.size())},
        {i32(1) + i32(1) + i32(1) + fullRow(1, "abc").left(20), "GetS error - bigger than pack"},
        {i32(1) + i32(1), "Get error - bigger than pack"},
    };
    for (const auto& [bytes, message] : cases) {
        TXSQL sql;
        prepare(sql, 2);
        TXData in(bytes);
        EXPECT_EQ(XExceptionText::of([&] { sql.loadRowBlock(in); }), message);
        EXPECT_EQ(sql.loadedCount(), 0);
        EXPECT_EQ(sql.rowState(1), TXSQLRecord::Empty);
        EXPECT_EQ(sql.recordCount(), 2);
    }
}

TEST(TXSQLRowBlock, WriterAndReaderAgree) {
    TXSQLStruct st;
    TXData fields(allTypesFieldList());
    st.loadFieldList(fields);
    const std::vector<XVariant> values = {
        XVariant::fromInt(-3),
        XVariant::fromString("Fórmula"),
        XVariant::fromCurrency(9.99),
        XVariant::null(),
        XVariant::fromDate(1.5L),
        XVariant::fromBytes(QByteArray(300, '\x01')),
        XVariant(),
    };
    TXData out;
    // Start 4, count 2 matches the last two of six slots. The absent row leaves slot 5 Empty.
    SQLRowBlock::writeHeader(out, 4, 2);
    SQLRowBlock::writeRow(out, st, values);
    SQLRowBlock::writeAbsentRow(out);
    TXSQL sql;
    TXData fieldReader(allTypesFieldList());
    sql.loadStructure(6, fieldReader);
    load(sql, out.finish());
    EXPECT_EQ(sql.loadedCount(), 1);
    EXPECT_EQ(sql.valueAt(4, "ID").toInt64(), -3);
    EXPECT_EQ(sql.valueAt(4, "NOME").toString(), QStringLiteral("Fórmula"));
    // 9.99 reads back scaled by 10000 as 99900. Both the explicit null and the default-constructed
    // variant read back null.
    EXPECT_EQ(sql.valueAt(4, "PRECO").toCurrencyScaled(), 99900);
    EXPECT_TRUE(sql.valueAt(4, "PESO").isNull());
    EXPECT_EQ(sql.valueAt(4, "QUANDO").toExtended(), 1.5L);
    EXPECT_EQ(sql.valueAt(4, "ARQ").rawBytes().size(), 300);
    EXPECT_TRUE(sql.valueAt(4, "X").isNull());
    EXPECT_EQ(sql.rowState(5), TXSQLRecord::Empty);
}

TEST(TXSQLRowBlock, ExtendedIsTheX87Layout) {
    // 1.5 as an x87 extended: mantissa C000000000000000, exponent 3FFF
    EXPECT_EQ(ext(1.5L), QByteArray::fromHex("000000000000"
                                             "00c0ff3f"));
}

// NOME is a, b, a, c. Filtering on "a" (field name in any case) shows IDs 1 and 3, and
// recordCount(true) still counts all four. Re-filtering on "c" works on the order 1, 3, 2, 4.
// Unfiltering then puts visible 4 first and the hidden 1, 3, 2 after it.
TEST(TXSQLFilter, HidesRowsAndBringsThemBackLast) {
    TXSQL sql;
    prepare(sql, 4);
    load(sql, i32(1) + i32(4) + i32(0) + fullRow(1, "a") + fullRow(2, "b") + fullRow(3, "a") +
                  fullRow(4, "c"));
    sql.filterValues().set("nome", XVariant::fromString("a"));
    sql.setFiltered(true);
    EXPECT_EQ(sql.recordCount(), 2);
    EXPECT_EQ(sql.recordCount(true), 4);
    EXPECT_EQ(sql.valueAt(1, "ID").toInt(), 3);
    sql.filterValues().set("nome", XVariant::fromString("c"));
    sql.setFiltered(true);  // re-applied with the new value
    EXPECT_EQ(sql.recordCount(), 1);
    sql.setFiltered(false);  // hidden rows come last, in their order
    QList<int> order;
    for (int r = 0; r < sql.recordCount(); ++r) order << sql.valueAt(r, "ID").toInt();
    EXPECT_EQ(order, (QList<int>{4, 1, 3, 2}));
}

// A valid ID filter is set alongside each bad field. The failure leaves the list unfiltered with
// its row visible, and the unknown type X gets the same BLOB message as ARQ.
TEST(TXSQLFilter, RefusesUnknownAndIncomparableFields) {
    const std::vector<std::pair<const char*, QString>> cases = {
        {"IDADE", "campo IDADE inexistente para filtro"},
        {"ARQ", "Invalid filter of datatype BLOB"},
        {"X", "Invalid filter of datatype BLOB"},
    };
    for (const auto& [field, message] : cases) {
        TXSQL sql;
        prepare(sql, 1);
        load(sql, i32(1) + i32(1) + i32(0) + fullRow(1, "a"));
        sql.filterValues().set("ID", XVariant::fromInt(2));
        sql.filterValues().set(field, XVariant::fromInt(1));
        EXPECT_EQ(XExceptionText::of([&] { sql.setFiltered(true); }), message);
        EXPECT_FALSE(sql.isFiltered());
        EXPECT_EQ(sql.recordCount(), 1);
    }
}

TEST(TXSQLRowBlock, ARowCountBeyondTheLimitIsRefused) {
    TXSQL sql;
    TXData fields(allTypesFieldList());
    // The limit is kMaxRows, and one more is refused before any slot is created.
    EXPECT_EQ(XExceptionText::of([&] { sql.loadStructure(TXSQLRecordList::kMaxRows + 1, fields); }),
              QStringLiteral("Too many rows in TXSQLRecordList: 10000001"));
    EXPECT_EQ(sql.recordCount(), 0);
}
