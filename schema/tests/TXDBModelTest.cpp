/*
 * Tests the in-memory model. Names given to tables, fields, keys and indexes are trimmed, lookups
 * ignore case and surrounding spaces, and duplicates raise XException with fixed messages. Each
 * key and index renders its own clause text from its name and columns, and the version string is
 * normalised and checked.
 */
#include <gtest/gtest.h>

#include "TXDBDataBaseStructure.h"
#include "XException.h"

namespace {

// The table name is trimmed and uppercased. Until a key name is set, the primary key's name is PK
// followed by the table name and follows renames; once set, it is uppercased and kept.
TEST(TXDBModelTest, PrimaryKeyFollowsTheTableNameUntilDeclared) {
    TXDBTable table(QStringLiteral(" cultura "));
    EXPECT_EQ(table.name(), QStringLiteral("CULTURA"));
    EXPECT_EQ(table.primaryKey().name(), QStringLiteral("PKCULTURA"));
    EXPECT_EQ(table.primaryKey().table(), &table);
    table.setName(QStringLiteral("safra"));
    EXPECT_EQ(table.primaryKey().name(), QStringLiteral("PKSAFRA"));
    table.primaryKey().setName(QStringLiteral("xpksafra"));
    table.setName(QStringLiteral("uf"));
    EXPECT_EQ(table.primaryKey().name(), QStringLiteral("XPKSAFRA"));
}

// tableName(0) gives the trimmed name with its case kept. FindTable matches it ignoring case and
// spaces, and so does the duplicate check, which refuses "pessoa".
TEST(TXDBModelTest, DuplicateNamesRaiseTheirMessages) {
    TXDBDataBaseStructure db;
    TXDBTable* table = db.AddTable(QStringLiteral("Pessoa "));
    EXPECT_EQ(db.tableName(0), QStringLiteral("Pessoa"));
    EXPECT_EQ(db.FindTable(QStringLiteral("  PESSOA")), table);
    EXPECT_EQ(db.FindTable(QStringLiteral("USUARIO")), nullptr);
    try {
        db.AddTable(QStringLiteral("pessoa"));
        FAIL() << "a second table of the same name was added";
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Table already added"));
    }

    // A new field's name is trimmed and uppercased, and it defaults to a nullable char of size 1.
    TXDBField* field = table->NewField(QStringLiteral(" nome"));
    EXPECT_EQ(field->name(), QStringLiteral("NOME"));
    EXPECT_EQ(field->fieldType(), dftChar);
    EXPECT_EQ(field->size(), 1);
    EXPECT_TRUE(field->nullable());
    EXPECT_EQ(table->FindField(QStringLiteral("Nome ")), field);
    try {
        table->NewField(QStringLiteral("NOME"));
        FAIL() << "a second field of the same name was added";
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("TXDBTable: Already added field NOME"));
    }
    db.ClearTables();
    EXPECT_EQ(db.tableCount(), 0);
}

// Key, index and referenced table names are uppercased and trimmed, while key column names keep
// their case. An index column given as "-A" is written as "A DESC".
TEST(TXDBModelTest, ClauseTexts) {
    TXDBTable table(QStringLiteral("t"));
    table.primaryKey().setName(QStringLiteral("xpkt"));
    table.primaryKey().addColumn(QStringLiteral("id"));
    table.primaryKey().addColumn(QStringLiteral("Nome"));
    auto* unique = table.uniqueKeys().add(std::make_unique<TXDBUniqueKey>(QStringLiteral("u1")));
    unique->addColumn(QStringLiteral("CODIGO"));
    auto* foreign = table.foreignKeys().add(std::make_unique<TXDBForeignKey>(QStringLiteral("f1")));
    foreign->addColumn(QStringLiteral("A"));
    foreign->addColumn(QStringLiteral("B"));
    foreign->setReferencedTable(QStringLiteral(" pais "));
    auto* index = table.indexes().add(std::make_unique<TXDBIndex>(QStringLiteral("i"), true));
    index->addColumn(QStringLiteral("-A"));
    index->addColumn(QStringLiteral("B"));
    auto* empty = table.indexes().add(std::make_unique<TXDBIndex>(QStringLiteral("e")));

    EXPECT_EQ(table.primaryKey().clauseText(),
              QStringLiteral("CONSTRAINT XPKT PRIMARY KEY (id,Nome)"));
    EXPECT_EQ(unique->clauseText(), QStringLiteral("CONSTRAINT U1 UNIQUE (CODIGO)"));
    EXPECT_EQ(foreign->clauseText(),
              QStringLiteral("CONSTRAINT F1 FOREIGN KEY (A,B) REFERENCES PAIS"));
    EXPECT_EQ(index->clauseText(), QStringLiteral("CREATE UNIQUE INDEX I ON T (A DESC,B)"));
    // An index without columns renders empty text but still belongs to the table it was added to.
    EXPECT_EQ(empty->clauseText(), QString());
    EXPECT_EQ(empty->table(), &table);
    EXPECT_EQ(table.foreignKeys().find(QStringLiteral(" F1")), foreign);
}

// A parsed DESC is stored in the same "-A" form, so it renders back as "A DESC".
TEST(TXDBModelTest, ParsedIndexWritesDescendingColumns) {
    TXDBDataBaseStructure db;
    db.setScript({QStringLiteral("CREATE TABLE T (A CHAR, B CHAR);"),
                  QStringLiteral("CREATE INDEX I ON T (A DESC, B);")});
    db.ParseScript();
    EXPECT_EQ(db.FindTable(QStringLiteral("t"))->indexes().at(0)->clauseText(),
              QStringLiteral("CREATE INDEX I ON T (A DESC,B)"));
}

// Spaces around the parts are dropped. A part that is not a number marks the version invalid.
TEST(TXDBModelTest, VersionIsParsedAndFormatted) {
    TXDBDataBaseStructure db;
    db.setVersion(QStringLiteral(" 1 . 0 . 13"));
    EXPECT_EQ(db.Version(), QStringLiteral("1.0.13"));
    EXPECT_FALSE(db.versionValue().invalid);
    db.setVersion(QStringLiteral("1.x.2"));
    EXPECT_TRUE(db.versionValue().invalid);
}

}  // namespace
