// Write-back: the INSERT, UPDATE and DELETE statements generated from a statement's rows.
#include <gtest/gtest.h>

#include <QStringList>

#include "SQLRowBlock.h"
#include "TXData.h"
#include "TXSQL.h"
#include "TXSQLCommandSink.h"
#include "XExceptionText.h"

namespace {

// A session component that records each command: its text and its parameters.
class RecordingSink : public TXSQLCommandSink {
public:
    // Returns the statement that write-back fills in for the next command.
    TXSQL& currentSQL() override { return *current_; }
    // Records the text and every parameter as name=value, then replaces the statement, so each
    // command starts from an empty TXSQL.
    void execCommand(const QString& id) override {
        EXPECT_TRUE(id.isEmpty());
        QStringList params;
        for (int i = 0; i < current_->params().count(); ++i)
            params << current_->params().name(i) + "=" + current_->params().valueAt(i).toString();
        sent << current_->sqlText() + " | " + params.join(", ");
        current_ = std::make_unique<TXSQL>();
    }
    QStringList sent;

private:
    std::unique_ptr<TXSQL> current_ = std::make_unique<TXSQL>();
};

// CULTURA(ID integer key, NOME string, OBS string not saved) with loaded rows.
std::unique_ptr<TXSQL> cultura(const std::vector<std::pair<qint64, QString>>& rows,
                               bool withKey = true) {
    auto sql = std::make_unique<TXSQL>();
    TXSQLStruct st;
    // ID is the key only when withKey is set. OBS is not savable, so no generated statement names
    // it.
    st.addField("ID", sftInteger).setKey(withKey);
    st.addField("NOME", sftString, 30);
    st.addField("OBS", sftString, 30).setSavable(false);
    TXData fields;
    st.saveFieldList(fields);
    TXData fieldReader(fields.finish());
    sql->loadStructure(qint32(rows.size()), fieldReader);
    // The key and savable flags of st are set again, field by field, on the structure the
    // statement loaded.
    for (int f = 0; f < st.fieldCount(); ++f) {
        sql->structure().field(f).setKey(st.field(f).isKey());
        sql->structure().field(f).setSavable(st.field(f).isSavable());
    }
    // Every generated statement writes to this table name.
    sql->structure().setTableName("CULTURA");
    TXData block;
    SQLRowBlock::writeHeader(block, 0, qint32(rows.size()));
    for (const auto& [id, nome] : rows)
        SQLRowBlock::writeRow(
            block, st,
            {XVariant::fromInt64(id), nome.isNull() ? XVariant::null() : XVariant::fromString(nome),
             XVariant::fromString("obs")});
    TXData blockReader(block.finish());
    sql->loadRowBlock(blockReader);
    return sql;
}

}  // namespace

TEST(TXSQLWriteBack, InsertsSavableFieldsWithNullsAsLiterals) {
    auto sql = cultura({});
    // Two inserted rows: the first gets both values, the second only ID.
    sql->insertRows();
    sql->setValue("ID", XVariant::fromInt(10));
    sql->setValue("NOME", XVariant::fromString("Milho"));
    sql->insertRows();
    sql->setValue("ID", XVariant::fromInt(11));
    RecordingSink sink;
    sql->applyUpdates(sink, false);
    // Only the savable fields ID and NOME appear. The second row's null NOME is the literal NULL
    // with no parameter, and parameter names carry their type letter.
    EXPECT_EQ(sink.sent,
              (QStringList{
                  "INSERT INTO CULTURA (ID,NOME) Values (:ID,:NOME) | IID=10, SNOME=Milho",
                  "INSERT INTO CULTURA (ID,NOME) Values (:ID,NULL) | IID=11",
              }));
}

TEST(TXSQLWriteBack, UpdatesFindTheRowByItsOldKey) {
    auto sql = cultura({{1, "Soja"}, {2, QString()}});
    sql->setValue("ID", XVariant::fromInt(100));  // the key itself changes
    sql->next();
    sql->setValue("NOME", XVariant::fromString("Trigo"));
    sql->setCursor(1);
    RecordingSink sink;
    sql->applyUpdates(sink, false);
    // Each UPDATE sets every savable field and finds its row by the key as it was before any
    // change, passed as orbwkey_ID. That is 1 for the row whose ID became 100, and 2 for the row
    // whose key was untouched.
    EXPECT_EQ(sink.sent, (QStringList{
                             "UPDATE CULTURA SET ID=:ID,NOME=:NOME WHERE ID=:orbwkey_ID | IID=100, "
                             "Iorbwkey_ID=1, SNOME=Soja",
                             "UPDATE CULTURA SET ID=:ID,NOME=:NOME WHERE ID=:orbwkey_ID | IID=2, "
                             "Iorbwkey_ID=2, SNOME=Trigo",
                         }));
    // The cursor is put back where it stood before the pass.
    EXPECT_EQ(sql->cursor(), 1);
}

TEST(TXSQLWriteBack, NullValuesAndNullKeys) {
    auto sql = cultura({{1, QString()}});
    // A null new value is written as ID=NULL, so only the old key remains as a parameter.
    sql->setValue("ID", XVariant::null());
    RecordingSink sink;
    sql->applyUpdates(sink, false);
    // a null old key is looked for with IS NULL: "=NULL" would never match a row
    EXPECT_EQ(sink.sent, (QStringList{"UPDATE CULTURA SET ID=NULL,NOME=NULL WHERE ID=:orbwkey_ID "
                                      "| Iorbwkey_ID=1"}));
    sql->deleteRow();
    sink.sent.clear();
    // The deleted pass sends only the DELETE, keyed by the old ID 1 rather than the null set
    // afterwards.
    sql->applyUpdates(sink, true);
    EXPECT_EQ(sink.sent, (QStringList{"DELETE FROM CULTURA WHERE ID=:ID | IID=1"}));

    auto nullKey = cultura({{0, "x"}});
    // setValueAt keeps no old value, so the old key is the null itself.
    nullKey->setValueAt(0, "ID", XVariant::null());
    sink.sent.clear();
    nullKey->applyUpdates(sink, false);
    EXPECT_EQ(sink.sent,
              (QStringList{"UPDATE CULTURA SET ID=NULL,NOME=:NOME WHERE ID IS NULL | SNOME=x"}));
}

TEST(TXSQLWriteBack, DeletedPassWritesOnlyDeletedServerRows) {
    auto sql = cultura({{1, "a"}, {2, "b"}, {3, "c"}});
    // With NOME also a key, each DELETE matches on both fields.
    sql->structure().field(1).setKey(true);  // a two-field key
    // After row 0 is deleted, the rows are ids 2 and 3, so index 1 deletes id 3.
    sql->deleteRow(0);
    sql->deleteRow(1);
    sql->insertRows();
    sql->deleteRow();  // an inserted row never reached the server
    RecordingSink sink;
    sql->applyUpdates(sink, true);
    EXPECT_EQ(sink.sent, (QStringList{
                             "DELETE FROM CULTURA WHERE ID=:ID AND NOME=:NOME | IID=1, SNOME=a",
                             "DELETE FROM CULTURA WHERE ID=:ID AND NOME=:NOME | IID=3, SNOME=c",
                         }));
}

TEST(TXSQLWriteBack, WithoutAKeyChangedAndDeletedRowsAreRefused) {
    RecordingSink sink;
    auto changed = cultura({{1, "a"}}, false);
    // Without a key, the pass over loaded rows raises before sending anything even though no value
    // was changed, and the deleted pass raises too.
    EXPECT_EQ(XExceptionText::of([&] { changed->applyUpdates(sink, false); }),
              QStringLiteral("Can't write back changed rows of CULTURA: no key field"));
    auto deleted = cultura({{1, "a"}}, false);
    deleted->deleteRow(0);
    EXPECT_EQ(XExceptionText::of([&] { deleted->applyUpdates(sink, true); }),
              QStringLiteral("Can't write back deleted rows of CULTURA: no key field"));
    EXPECT_TRUE(sink.sent.isEmpty());

    auto inserted = cultura({}, false);  // inserts need no key
    inserted->insertRows();
    // A single INSERT goes out with no parameters, since both values are null. The deleted pass
    // finds nothing to write.
    inserted->applyUpdates(sink, false);
    inserted->applyUpdates(sink, true);
    EXPECT_EQ(sink.sent, (QStringList{"INSERT INTO CULTURA (ID,NOME) Values (NULL,NULL) | "}));
}

TEST(TXSQLWriteBack, RunsOverHiddenRowsAndRestoresFilterAndCursor) {
    auto sql = cultura({{1, "a"}, {2, "b"}, {3, "a"}});
    sql->filterValues().set("NOME", XVariant::fromString("a"));
    sql->setFiltered(true);
    sql->setCursor(1);
    RecordingSink sink;
    sql->applyUpdates(sink, false);
    // All three rows are written although the filter shows only two, and the hidden row, id 2,
    // comes last.
    EXPECT_EQ(sink.sent.size(), 3);
    EXPECT_TRUE(sink.sent[2].contains("Iorbwkey_ID=2"));
    // The filter and the cursor come back, so index 1 is again row id 3.
    EXPECT_TRUE(sql->isFiltered());
    EXPECT_EQ(sql->cursor(), 1);
    EXPECT_EQ(sql->value("ID").toInt(), 3);
}
