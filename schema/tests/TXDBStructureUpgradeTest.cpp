// Bringing real embedded databases to the system's schema.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "FbStatement.h"
#include "FbTestDatabase.h"
#include "FbTransaction.h"
#include "TXDBDataBaseStructure.h"
#include "TXDBManagerInterbase.h"
#include "TXDBStructureUpgrade.h"
#include "XException.h"
#include "ZovozavazizSchema.h"

namespace {

// Each test gets a fresh fixture: the embedded test database is created for the schema's owner and
// attached, and the manager both upgrades it and reads it back.
class TXDBStructureUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZovozavazizSchema::load(full);
        // More than 40 tables shows that the schema script loaded before any test relies on it.
        ASSERT_GT(full.tableCount(), 40);
        db = database.attach();
        manager.setConnection(db.get());
        // The owner set on the manager is the one the full script declares, so every structure
        // applied here uses the same owner.
        manager.setOwner(full.DBOwner());
        // Every progress message of an upgrade is collected, so tests can check which steps ran
        // and that an upgrade with nothing to do reports nothing.
        upgrade.OnProgress = [this](const QString& message) { progress.append(message); };
    }
    // Runs one statement in its own transaction and commits it, so the rows are visible to later
    // upgrades and reads.
    void execute(const QString& sql) {
        FbTransaction tr(*db);
        tr.execute(sql);
        tr.commit();
    }
    // The full script with edits (each pattern must occur) parsed into older.
    void loadOlder(const QList<std::pair<QString, QString>>& edits) {
        QString text = full.Script().join('\n');
        for (const auto& [pattern, replacement] : edits) {
            // DotMatchesEverything lets a lazy .*? cross the line breaks of the joined script, so
            // one pattern removes a whole multi-line CREATE TABLE up to its first ");".
            const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
            // A pattern that no longer matches fails here and shows its text, instead of leaving
            // the older script equal to the full one.
            ASSERT_TRUE(re.match(text).hasMatch()) << pattern.toStdString();
            // replace changes every match, not only the first one.
            text.replace(re, replacement);
        }
        older.setScript(text.split('\n'));
        QStringList errors;
        // Parse errors are collected and shown, so an edit that breaks the script fails with the
        // parser's own messages.
        older.ParseScript(&errors);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
    // Every table, column, key and index of the script is in the database as declared.
    void expectDatabaseMatches(const TXDBDataBaseStructure& script) {
        QStringList names;
        manager.ReadTableNames(names);
        for (int t = 0; t < script.tableCount(); ++t) {
            const TXDBTable& expected = *script.table(t);
            SCOPED_TRACE(expected.name().toStdString());
            ASSERT_TRUE(names.contains(expected.name()));
            // A fresh table with the expected name is filled from the live database by the
            // manager's readers and then compared field by field.
            TXDBTable live(expected.name());
            manager.ReadFields(live);
            manager.ReadPrimaryKey(live);
            manager.ReadUniqueKeys(live);
            manager.ReadForeignKeys(live);
            manager.ReadIndexes(live);
            ASSERT_EQ(live.fieldCount(), expected.fieldCount());
            for (int f = 0; f < expected.fieldCount(); ++f) {
                const TXDBField& e = *expected.field(f);
                const TXDBField* l = live.FindField(e.name());
                ASSERT_NE(l, nullptr) << e.name().toStdString();
                EXPECT_EQ(l->fieldType(), e.fieldType()) << e.name().toStdString();
                // Sizes are compared only for field types ordered up to dftNumber; for the later
                // types the script's size is not checked.
                if (e.fieldType() <= dftNumber) {
                    EXPECT_EQ(l->size(), e.size()) << e.name().toStdString();
                }
                EXPECT_EQ(l->decimals(), e.decimals()) << e.name().toStdString();
                EXPECT_EQ(l->nullable(), e.nullable()) << e.name().toStdString();
                EXPECT_EQ(l->keyPosition(), e.keyPosition()) << e.name().toStdString();
            }
            EXPECT_EQ(live.primaryKey().name(), expected.primaryKey().name());
            // Key columns are compared upper-cased, because the script may declare them in lower
            // case, such as "id" in USUARIO.
            EXPECT_EQ(live.primaryKey().columns().join(',').toUpper(),
                      expected.primaryKey().columns().join(',').toUpper());
            // Unique keys are compared only by count.
            ASSERT_EQ(live.uniqueKeys().count(), expected.uniqueKeys().count());
            ASSERT_EQ(live.foreignKeys().count(), expected.foreignKeys().count());
            for (int k = 0; k < expected.foreignKeys().count(); ++k) {
                const TXDBForeignKey& e = *expected.foreignKeys().at(k);
                const TXDBForeignKey* l = live.foreignKeys().find(e.name());
                ASSERT_NE(l, nullptr) << e.name().toStdString();
                EXPECT_EQ(l->columns().join(',').toUpper(), e.columns().join(',').toUpper());
                const TXDBTable* referenced = script.FindTable(e.referencedTable());
                ASSERT_NE(referenced, nullptr);
                // Read back from the database, a foreign key's referencedTable holds the name of
                // the referenced primary key, so the expected value is that key's name, taken from
                // the script's table.
                EXPECT_EQ(l->referencedTable(), referenced->primaryKey().name());
            }
            // Indexes are looked up from the script's side only, so an index that exists only in
            // the database does not fail this check.
            for (int k = 0; k < expected.indexes().count(); ++k) {
                const TXDBIndex& e = *expected.indexes().at(k);
                const TXDBIndex* l = live.indexes().find(e.name());
                ASSERT_NE(l, nullptr) << e.name().toStdString();
                EXPECT_EQ(l->unique(), e.unique());
                EXPECT_EQ(l->columns().join(',').toUpper(), e.columns().join(',').toUpper());
            }
        }
    }

    FbTestDatabase database{ZovozavazizSchema::owner};
    // Declared after database, so the attachment is destroyed before the database it is attached
    // to.
    std::unique_ptr<FbAttachment> db;
    TXDBDataBaseStructure full;
    TXDBDataBaseStructure older;
    TXDBManagerInterbase manager;
    // Declared after manager, so upgrade is built with a manager that is already constructed.
    TXDBStructureUpgrade upgrade{manager};
    QStringList progress;
};

}  // namespace

TEST_F(TXDBStructureUpgradeTest, BuildsTheWholeSchemaOnAnEmptyDatabase) {
    // On an empty database the schema is not up to date, and Apply returns true because it changed
    // something.
    EXPECT_FALSE(upgrade.IsUpToDate(full));
    EXPECT_TRUE(upgrade.Apply(full));
    EXPECT_TRUE(progress.contains("Criando tabela GENOTIP_PLACA_POCO"));
    expectDatabaseMatches(full);

    // A second pass over the built database must find nothing to do: IsUpToDate is true, Apply
    // returns false and no progress message is emitted.
    progress.clear();
    EXPECT_TRUE(upgrade.IsUpToDate(full));
    EXPECT_FALSE(upgrade.Apply(full));
    EXPECT_TRUE(progress.isEmpty()) << progress.join('\n').toStdString();
}

TEST_F(TXDBStructureUpgradeTest, BringsAnOlderDatabaseUpKeepingItsRows) {
    // The older schema lacks LOG_API_JSON, two columns and the unique index on USUARIO, and it has
    // a narrower "nome" wherever the pattern matches.
    loadOlder({
        {"CREATE TABLE LOG_API_JSON \\(.*?\\);", ""},  // a table missing
        {"\n  usuario_genot CHAR\\(1\\),", ""},        // a column missing
        {"\n  DIGITO_PLACA NUMBER\\(2\\),", ""},
        {"nome VARCHAR2\\(20\\) NOT NULL", "nome VARCHAR2(10) NOT NULL"},      // narrower
        {"CREATE UNIQUE INDEX XAK1USUARIO ON USUARIO \\(codigo ASC\\);", ""},  // an index
    });
    ASSERT_EQ(older.FindTable("LOG_API_JSON"), nullptr);
    // The older schema is built first, then rows are inserted under it, so the second upgrade has
    // data to keep.
    ASSERT_TRUE(upgrade.Apply(older));
    execute("INSERT INTO CULTURA (ID, NOME) VALUES (1, 'Milho')");
    execute("INSERT INTO PESSOA (ID, NOME, USUARIO) VALUES (7, 'Ana Conceição', 'S')");

    // Clearing here leaves only the messages of the upgrade from older to full.
    progress.clear();
    EXPECT_TRUE(upgrade.Apply(full));
    // Each expected message names one kind of step: a new table, a new column, a widened column, a
    // new index, and the foreign key of the table that was absent.
    for (const char* expected :
         {"Criando tabela LOG_API_JSON", "Criando campo PESSOA.USUARIO_GENOT",
          "Alterando campo CULTURA.NOME", "Criando índice USUARIO.XAK1USUARIO",
          "Criando chave estrangeira LOG_API_JSON.R_LOG_APIJSON_USUARIO"})
        EXPECT_TRUE(progress.contains(expected)) << expected << "\n"
                                                 << progress.join('\n').toStdString();
    expectDatabaseMatches(full);
    EXPECT_TRUE(upgrade.IsUpToDate(full));

    // Rows written before the upgrade survive: USUARIO keeps its value, the added USUARIO_GENOT is
    // null, and 'Milho' still fits the widened CULTURA.NOME.
    FbTransaction tr(*db);
    FbStatement pessoa(tr, "SELECT NOME, USUARIO, USUARIO_GENOT FROM PESSOA WHERE ID = 7");
    pessoa.execute();
    ASSERT_TRUE(pessoa.fetch());
    EXPECT_EQ(pessoa.text(0), QString::fromUtf8("Ana Conceição"));
    EXPECT_EQ(pessoa.text(1), "S");
    EXPECT_TRUE(pessoa.isNull(2));
    FbStatement cultura(tr, "SELECT NOME FROM CULTURA WHERE ID = 1");
    cultura.execute();
    ASSERT_TRUE(cultura.fetch());
    EXPECT_EQ(cultura.text(0), "Milho");
}

// The upgrade runs its steps one by one. A failing step raises at once without undoing the steps
// already done, and the same upgrade completes when it is run again once the data allows it.
TEST_F(TXDBStructureUpgradeTest, AFailedStepReportsItselfAndKeepsEarlierSteps) {
    TXDBDataBaseStructure first;
    first.setScript({"CREATE TABLE T (ID NUMBER(9) NOT NULL, CONSTRAINT XPKT PRIMARY KEY (ID));"});
    first.ParseScript();
    first.setDBOwner(full.DBOwner());
    ASSERT_TRUE(upgrade.Apply(first));
    execute("INSERT INTO T (ID) VALUES (1)");

    // A new NOT NULL column cannot hold the existing row.
    TXDBDataBaseStructure second;
    // B is created as a nullable column and made NOT NULL in a later SetNotNull step, which fails
    // on the existing row; the index step comes after that.
    second.setScript({"CREATE TABLE T (ID NUMBER(9) NOT NULL, A NUMBER(4), B CHAR(2) NOT NULL,",
                      "CONSTRAINT XPKT PRIMARY KEY (ID));", "CREATE INDEX XIE_T ON T (A);"});
    second.ParseScript();
    try {
        upgrade.Apply(second);
        FAIL() << "the upgrade succeeded";
    } catch (const XException& e) {
        // The message starts with the failing step and its table and column, then CRLF, then the
        // database's error text.
        EXPECT_TRUE(e.message().startsWith("SetNotNull T.B\r\n")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("NULL")) << e.message().toStdString();
    }
    TXDBTable live("T");
    manager.ReadFields(live);
    manager.ReadIndexes(live);
    EXPECT_NE(live.FindField("A"), nullptr);
    EXPECT_NE(live.FindField("B"), nullptr);
    // B exists but is still nullable, so the column step ran and the SetNotNull step did not take
    // effect.
    EXPECT_TRUE(live.FindField("B")->nullable());
    EXPECT_EQ(live.indexes().find("XIE_T"), nullptr);  // the steps after the failure did not run
    EXPECT_FALSE(upgrade.IsUpToDate(second));

    // Once the rows hold values the same upgrade completes.
    execute("UPDATE T SET B = 'x'");
    // Once B is filled, the same structure applies fully and is then up to date.
    EXPECT_TRUE(upgrade.Apply(second));
    EXPECT_TRUE(upgrade.IsUpToDate(second));
}
