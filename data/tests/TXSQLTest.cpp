// Statement composition, parameters, the statement body, cursor and master links.
#include <gtest/gtest.h>

#include <QStringList>

#include "SQLRowBlock.h"
#include "SQLStatementBody.h"
#include "TXData.h"
#include "TXSQL.h"
#include "WireBytes.h"
#include "XExceptionText.h"

using namespace WireBytes;

namespace {

// A statement with fields ID (integer) and NOME (string) and the given loaded rows.
void loadRows(TXSQL& sql, const std::vector<std::pair<qint64, QString>>& rows) {
    TXData fields;
    TXSQLStruct st;
    st.addField(QStringLiteral("ID"), sftInteger);
    st.addField(QStringLiteral("NOME"), sftString, 40);
    // The field list goes through TXData bytes: saveFieldList writes it, finish() hands the bytes
    // to a reader, and loadStructure reads it back together with the row count.
    st.saveFieldList(fields);
    TXData fieldReader(fields.finish());
    sql.loadStructure(qint32(rows.size()), fieldReader);
    TXData block;
    // The block header repeats the row count. Each row is written against the same TXSQLStruct, so
    // its two values line up with ID and NOME.
    SQLRowBlock::writeHeader(block, 0, qint32(rows.size()));
    for (const auto& [id, name] : rows)
        SQLRowBlock::writeRow(block, st, {XVariant::fromInt64(id), XVariant::fromString(name)});
    TXData blockReader(block.finish());
    sql.loadRowBlock(blockReader);
}

// Reads column "id" of each row from 0 to recordCount()-1, so the list follows the current visible
// order. The lowercase name still matches the field ID.
QList<qint64> ids(const TXSQL& sql) {
    QList<qint64> out;
    for (int r = 0; r < sql.recordCount(); ++r)
        out << sql.valueAt(r, QStringLiteral("id")).toInt64();
    return out;
}

}  // namespace

// Each case runs twice with the same connector, once through WHERE and once through HAVING. Empty
// conditions vanish, "(" opens a group that ")" closes, and each plain condition is wrapped in
// parentheses. In the last case a=1 becomes "(a=1)", the group becomes "( (b=2) OR (c=3))", and OR
// joins the two.
TEST(TXSQLCompose, ConditionsFollowTheGroupingRules) {
    struct Case {
        QStringList conditions;
        QString connector;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{"a=1", "b=2"}, "AND", "WHERE (a=1) AND (b=2)"},
        {{"(", "x", ")"}, "AND", "WHERE ( (x))"},
        {{"", "a=1", ""}, "AND", "WHERE (a=1)"},
        {{"a=1", "(", "b=2", "c=3", ")"}, "OR", "WHERE (a=1) OR ( (b=2) OR (c=3))"},
    };
    for (const Case& c : cases) {
        TXSQL where, having;
        where.setWhereConnector(c.connector);
        having.setHavingConnector(c.connector);
        for (const QString& cond : c.conditions) {
            where.addWhere(cond);
            having.addHaving(cond);
        }
        // sqlText() keeps blanks for the empty parts, hence trimmed(). The joined conditions
        // identify the failing case.
        EXPECT_EQ(where.sqlText().trimmed(), c.expected) << c.conditions.join('|').toStdString();
        QString havingText = c.expected;
        // The expected HAVING text is the WHERE text with its first five characters, the word
        // WHERE, replaced.
        havingText.replace(0, 5, QStringLiteral("HAVING"));
        EXPECT_EQ(having.sqlText().trimmed(), havingText);
    }
}

TEST(TXSQLCompose, PartsJoinInOrderAndExplicitTextWins) {
    TXSQL sql;
    EXPECT_EQ(sql.sqlText(), QStringLiteral("     "));  // six empty parts, five blanks
    // Parts are added in reverse order yet come out in the fixed order SELECT, FROM, WHERE, GROUP
    // BY, HAVING, ORDER BY. Repeated items within a list part are joined by a bare comma.
    sql.addOrderBy("a");
    sql.addHaving("count(*)>1");
    sql.addGroupBy("a");
    sql.addGroupBy("b");
    sql.addWhere("a=:a");
    sql.addFrom("t");
    sql.addFrom("u");
    sql.addSelect("a");
    sql.addSelect("count(*)");
    EXPECT_EQ(sql.sqlText(), QStringLiteral("SELECT a,count(*) FROM t,u WHERE (a=:a) GROUP BY "
                                            "a,b HAVING (count(*)>1) ORDER BY a"));
    // Text given with setSQL replaces the composed parts in sqlText(). clear() drops both and
    // brings back the empty five-blank text.
    sql.setSQL("DELETE FROM t");
    EXPECT_EQ(sql.sqlText(), QStringLiteral("DELETE FROM t"));
    sql.clear();
    EXPECT_EQ(sql.sqlText(), QStringLiteral("     "));
}

TEST(TXSQLParams, EntriesCarryTheTypeLetterAndNullsAStar) {
    TXSQL sql;
    // Each entry's name is a type letter plus the parameter name, and a null value is stored under
    // "*" whatever its type. So the integer null and the string "abc" for id end up as two
    // entries, "*id" and "Sid".
    sql.setParamInteger("id", XVariant::null());
    sql.setParamString("id", "abc");
    sql.setParamCurrency("preco", XVariant::fromCurrency(1.25));
    sql.setParamDateTime("quando", XVariant::fromDate(45000.5));
    sql.setParamFloat("peso", 2.5);
    sql.setParamBlob("arq", QByteArray("\x00\x01", 2));
    sql.setParamInteger("n", XVariant::fromString("42"));
    // The names come back sorted by name, not in the order they were set.
    QStringList names;
    for (int i = 0; i < sql.params().count(); ++i) names << sql.params().name(i);
    EXPECT_EQ(names, (QStringList{"*id", "Barq", "Cpreco", "Dquando", "Epeso", "In", "Sid"}));
    const TXDataList& p = sql.params();
    EXPECT_TRUE(p.find("*id")->isNull());
    EXPECT_EQ(p.find("In")->type(), XVariant::Integer);
    // A string given to setParamInteger is converted, so "42" is kept as the integer 42.
    EXPECT_EQ(p.find("In")->toInt(), 42);
    // Currency is kept scaled by 10000: 1.25 becomes 12500.
    EXPECT_EQ(p.find("Cpreco")->toCurrencyScaled(), 12500);
    EXPECT_EQ(p.find("Dquando")->type(), XVariant::Date);
    EXPECT_EQ(p.find("Barq")->rawBytes(), QByteArray("\x00\x01", 2));
    // sftUnknown has no type letter, so setParamForType raises with the field name in the message.
    EXPECT_EQ(
        XExceptionText::of([&] { sql.setParamForType("x", sftUnknown, XVariant::fromInt(1)); }),
        QStringLiteral("Invalid parameter type for field x"));
}

TEST(TXSQLBody, IsByteExact) {
    TXSQL sql;
    sql.setSQL("SELECT * FROM CULTURA WHERE ID=:ID AND NOME=:NOME");
    sql.setTransactionStatus(tsStart);
    sql.setParamInteger("ID", 7);
    sql.setParamString("NOME", XVariant::null());
    sql.setParamString("Ação", QStringLiteral("Soja"));
    TXData out;
    sql.writeBody(out);
    // The body holds a 32-bit version 1, the SQL text, the transaction marker as its name, and a
    // 32-bit entry count of 3. Each entry follows in sorted name order as name, 16-bit type code
    // and value. The null entry "*NOME" has nothing after its code, the integer 7 follows as 32
    // bits, and the string value is a counted string.
    const QByteArray expected = i32(1) + str("SELECT * FROM CULTURA WHERE ID=:ID AND NOME=:NOME") +
                                str("tsStart") + i32(3) + str("*NOME") + i16(1) + str("IID") +
                                i16(3) + i32(7) + str("SA\xe7\xe3o") + i16(256) + str("Soja");
    // Comparing hex with blanks makes a mismatch point at the byte where the two differ.
    EXPECT_EQ(out.finish().toHex(' '), expected.toHex(' '));
}

TEST(TXSQLBody, ReadsBackAndRejectsDamage) {
    TXSQL sql;
    sql.addSelect("*");
    sql.addFrom("T");
    sql.setTransactionStatus(tsCommit);
    sql.setParamFloat("x", 1.5);
    TXData out;
    sql.writeBody(out);
    const QByteArray bytes = out.finish();
    TXData in(bytes);
    const SQLStatementBody body = SQLStatementBody::read(in);
    // The composed text keeps one blank per empty part. WHERE, GROUP BY, HAVING and ORDER BY are
    // empty here, so four blanks follow "T".
    EXPECT_EQ(body.sql, QStringLiteral("SELECT * FROM T    "));
    EXPECT_EQ(body.marker, tsCommit);
    EXPECT_EQ(body.params, sql.params());
    // read consumes the whole body, leaving nothing in the reader.
    EXPECT_TRUE(in.atEnd());

    // Each damaged body raises its own message. Version 2 is refused at once, an unknown marker
    // name after the SQL text, a body cut short by three bytes while its last value is read, and a
    // string length of 1000 with no bytes behind it.
    const std::vector<std::pair<QByteArray, QString>> damaged = {
        {i32(2) + str("x"), "Incorrect version in SQL statement body: 2"},
        {i32(1) + str("x") + str("tsLater") + i32(0), "Invalid transaction marker tsLater"},
        {bytes.left(bytes.size() - 3), "Get error - bigger than pack"},
        {i32(1) + i32(1000), "GetS error - bigger than pack"},
    };
    for (const auto& [raw, message] : damaged) {
        TXData d(raw);
        EXPECT_EQ(XExceptionText::of([&] { SQLStatementBody::read(d); }), message);
    }
}

TEST(TXSQLCursor, AccessOutsideTheRowsRaises) {
    TXSQL sql;
    loadRows(sql, {{1, "a"}, {2, "b"}});
    // After loading, the cursor is on the first row, and field names match regardless of case.
    EXPECT_EQ(sql.cursor(), 0);
    EXPECT_EQ(sql.value("nome").toString(), QStringLiteral("a"));
    // A cursor below zero lands on BOF, and one past the rows is clamped to recordCount(), here 2,
    // which is EOF. Reading or writing at either raises.
    sql.setCursor(-5);
    EXPECT_TRUE(sql.isBOF());
    EXPECT_EQ(XExceptionText::of([&] { sql.value("id"); }), QStringLiteral("Error accessing BOF"));
    sql.setCursor(99);
    EXPECT_EQ(sql.cursor(), 2);
    EXPECT_TRUE(sql.isEOF());
    EXPECT_EQ(XExceptionText::of([&] { sql.setValue("id", XVariant::fromInt(1)); }),
              QStringLiteral("Error accessing EOF"));
    // valueAt checks the row index the same way: 2 is past the end of two rows, and -1 is before
    // the first.
    EXPECT_EQ(XExceptionText::of([&] { sql.valueAt(2, "id"); }),
              QStringLiteral("Error accessing EOF"));
    EXPECT_EQ(XExceptionText::of([&] { sql.valueAt(-1, "id"); }),
              QStringLiteral("Error accessing BOF"));
    // An unknown field raises with every field of the structure listed, each followed by CRLF.
    EXPECT_EQ(XExceptionText::of([&] { sql.valueAt(0, "idade"); }),
              QStringLiteral("Field [idade] not found in sql  contendo :\r\nID\r\nNOME\r\n\r\n"));
}

TEST(TXSQLCursor, OldValuesAreKeptFromTheFirstChangeOnly) {
    TXSQL sql;
    loadRows(sql, {{1, "a"}, {2, "b"}});
    // Before any change, oldValue gives the current value.
    EXPECT_EQ(sql.oldValue("nome").toString(), QStringLiteral("a"));
    sql.setValue("nome", XVariant::fromString("x"));
    // Only the first setValue saves the old value, so after "x" and then "y" the old value is
    // still "a".
    sql.setValue("nome", XVariant::fromString("y"));
    EXPECT_EQ(sql.value("nome").toString(), QStringLiteral("y"));
    EXPECT_EQ(sql.oldValue("nome").toString(), QStringLiteral("a"));
    // setValueAt saves no old value. Row 1 therefore has none, and its oldValue falls back to the
    // new value "z".
    sql.setValueAt(1, "nome", XVariant::fromString("z"));
    sql.next();
    EXPECT_EQ(sql.oldValue("nome").toString(), QStringLiteral("z"));
    EXPECT_FALSE(sql.record(1).hasOldValues());
}

TEST(TXSQLCursor, DeleteKeepsTheCursorIndex) {
    struct Case {
        int rows, cursor, deleteAt, cursorAfter;
        QList<qint64> idsAfter;
    };
    const std::vector<Case> cases = {
        {3, 1, 1, 1, {1, 3}},   // on the deleted row: the next row takes its index
        {3, 2, 0, 1, {2, 3}},   // after it: moves back with its row
        {3, 0, 2, 0, {1, 2}},   // before it: untouched
        {3, 2, -1, 2, {1, 2}},  // the current (last) row: the cursor is past the end
        {1, 0, 0, -1, {}},      // the only row: BOF and EOF
    };
    for (const Case& c : cases) {
        TXSQL sql;
        std::vector<std::pair<qint64, QString>> rows;
        for (int i = 1; i <= c.rows; ++i) rows.emplace_back(i, QString());
        loadRows(sql, rows);
        sql.setCursor(c.cursor);
        // deleteAt -1 deletes the row under the cursor. Every case deletes a loaded row, so each
        // keeps exactly one row in the deleted list.
        sql.deleteRow(c.deleteAt);
        EXPECT_EQ(sql.cursor(), c.cursorAfter) << c.cursor << " " << c.deleteAt;
        EXPECT_EQ(ids(sql), c.idsAfter);
        EXPECT_EQ(sql.recordList().deletedCount(), 1);
        if (c.rows == 1) {
            EXPECT_TRUE(sql.isBOF() && sql.isEOF());
        }
    }
}

TEST(TXSQLCursor, InsertedRowsAreNullAndNotKeptWhenDeleted) {
    TXSQL sql;
    loadRows(sql, {{1, "a"}, {2, "b"}});
    // insertRows(1, 2) puts two null rows at index 1 and moves the cursor to the first of them,
    // leaving ids 1, null, null, 2.
    sql.insertRows(1, 2);
    EXPECT_EQ(sql.cursor(), 1);
    EXPECT_EQ(sql.recordCount(), 4);
    EXPECT_TRUE(sql.value("id").isNull());
    EXPECT_EQ(sql.rowState(1), TXSQLRecord::Inserted);
    // Deleting an inserted row drops it without keeping it in the deleted list.
    sql.deleteRow();
    EXPECT_EQ(sql.recordList().deletedCount(), 0);
    // With no arguments, one row is added after the last. Three rows remain at this point, so the
    // cursor lands on index 3.
    sql.insertRows();
    EXPECT_EQ(sql.cursor(), 3);
}

TEST(TXSQLCursor, LocateMovesForwardAndExistsLeavesTheCursor) {
    TXSQL sql;
    loadRows(sql, {{1, "a"}, {2, "b"}, {3, "a"}});
    TXDataList wanted;
    wanted.set("NOME", XVariant::fromString("a"));
    wanted.set("NOT_A_FIELD", XVariant::fromInt(9));
    sql.setCursor(1);
    // locate searches forward from the cursor and ignores names that are not fields. Starting from
    // row 1, the first row with NOME "a" is row 2.
    EXPECT_TRUE(sql.locate(wanted));
    EXPECT_EQ(sql.cursor(), 2);
    wanted.set("ID", XVariant::fromInt(1));  // integer 1 equals the int64 1 of the row
    // With ID=1 added, only row 0 matches, and it lies behind the cursor, so locate fails and
    // leaves the cursor where it is. exists looks at every row without moving it.
    EXPECT_FALSE(sql.locate(wanted));
    EXPECT_EQ(sql.cursor(), 2);
    EXPECT_TRUE(sql.exists(wanted));
    EXPECT_EQ(sql.cursor(), 2);
}

TEST(TXSQLCursor, SavedCursorSuspendsAndRestoresTheFilter) {
    TXSQL sql;
    loadRows(sql, {{1, "a"}, {2, "b"}, {3, "a"}});
    sql.filterValues().set("NOME", XVariant::fromString("a"));
    sql.setFiltered(true);
    // With the filter on, only rows whose NOME is "a" are counted and indexed.
    EXPECT_EQ(ids(sql), (QList<qint64>{1, 3}));
    sql.setCursor(1);
    // saveCursor(true) saves the cursor and turns the filter off.
    sql.saveCursor(true);
    EXPECT_FALSE(sql.isFiltered());
    EXPECT_EQ(ids(sql), (QList<qint64>{1, 3, 2}));  // hidden rows come last
    sql.setCursor(2);
    // Saves form a stack. This one keeps the unfiltered cursor 2, and the first restore brings it
    // back with the filter still off.
    sql.saveCursor(false);
    sql.restoreCursor();
    EXPECT_EQ(sql.cursor(), 2);
    EXPECT_FALSE(sql.isFiltered());
    // The second restore turns the filter back on and returns the cursor to index 1, row id 3. A
    // third restore finds nothing saved.
    sql.restoreCursor();
    EXPECT_TRUE(sql.isFiltered());
    EXPECT_EQ(sql.cursor(), 1);
    EXPECT_EQ(sql.value("id").toInt(), 3);
    EXPECT_EQ(XExceptionText::of([&] { sql.restoreCursor(); }),
              QStringLiteral("No saved cursor to restore"));
}

TEST(TXSQLMaster, CyclesAreRefusedAndDestructionUnlinks) {
    auto a = std::make_unique<TXSQL>();
    auto b = std::make_unique<TXSQL>();
    auto c = std::make_unique<TXSQL>();
    // b hangs under a, and c under b. Making a a detail of c would close the loop a-b-c, and no
    // statement can be its own master, so both calls return false and leave a unlinked.
    EXPECT_TRUE(b->setMaster(a.get()));
    EXPECT_TRUE(c->setMaster(b.get()));
    EXPECT_FALSE(a->setMaster(c.get()));
    EXPECT_FALSE(a->setMaster(a.get()));
    EXPECT_EQ(a->master(), nullptr);
    // Setting a new master takes c out of b's details.
    EXPECT_TRUE(c->setMaster(a.get()));  // moves from b to a
    EXPECT_TRUE(b->details().empty());
    EXPECT_EQ(a->details().size(), 2u);
    // Destroying a master clears the master of each of its details. Destroying a detail removes it
    // from its master's details.
    a.reset();
    EXPECT_EQ(b->master(), nullptr);
    EXPECT_EQ(c->master(), nullptr);
    c->setMaster(b.get());
    c.reset();
    EXPECT_TRUE(b->details().empty());
}
