/*
 * Checks that the program's schema script parses without errors into the expected tables, fields,
 * keys and indexes. SetUp loads the script into a fresh structure and parses it, keeping any parse
 * errors for the first test to check. The table and field helpers look objects up by name and
 * throw when one is absent. The tests then check totals over the whole schema, the consistency of
 * every primary and foreign key, and details of selected tables.
 */
#include <gtest/gtest.h>

#include "TXDBDataBaseStructure.h"
#include "ZovozavazizSchema.h"

namespace {

class ZovozavazizSchemaTest : public testing::Test {
protected:
    void SetUp() override {
        ZovozavazizSchema::load(db);
        db.ParseScript(&errors);
    }

    // Throws std::runtime_error, which gtest reports as a failure that names the table, instead of
    // handing back a null pointer for the checks to dereference.
    const TXDBTable& table(const char* name) {
        const TXDBTable* t = db.FindTable(QLatin1String(name));
        if (!t) throw std::runtime_error(std::string("missing table ") + name);
        return *t;
    }
    // The table is looked up first, so an absent table is reported before an absent field.
    const TXDBField& field(const char* tableName, const char* fieldName) {
        const TXDBField* f = table(tableName).FindField(QLatin1String(fieldName));
        if (!f) throw std::runtime_error(std::string("missing field ") + fieldName);
        return *f;
    }

    // gtest builds a new fixture for each test, so each test parses its own copy of the script.
    TXDBDataBaseStructure db;
    QStringList errors;
};

// The totals pin down the whole script: adding, removing or moving any table, column, foreign key
// or index changes one of them.
TEST_F(ZovozavazizSchemaTest, ParsesWithoutErrorsIntoFortySevenTables) {
    EXPECT_EQ(errors, QStringList());
    // The version and owner come from the parsed script itself.
    EXPECT_EQ(db.Version(), QStringLiteral("1.0.13"));
    EXPECT_EQ(db.DBOwner(), QStringLiteral("QAL"));
    EXPECT_EQ(db.tableCount(), 47);

    int fields = 0, foreignKeys = 0, uniqueIndexes = 0, otherIndexes = 0, uniqueKeys = 0;
    for (int i = 0; i < db.tableCount(); ++i) {
        const TXDBTable& t = *db.table(i);
        fields += t.fieldCount();
        foreignKeys += t.foreignKeys().count();
        uniqueKeys += t.uniqueKeys().count();
        // Both counters are lvalues, so the conditional yields a reference, and the increment goes
        // to whichever counter the index's uniqueness selects.
        for (int k = 0; k < t.indexes().count(); ++k)
            ++(t.indexes().at(k)->unique() ? uniqueIndexes : otherIndexes);
    }
    EXPECT_EQ(fields, 248);
    EXPECT_EQ(foreignKeys, 65);
    // All four indexes are unique and the script declares no unique-key constraints, so uniqueness
    // outside primary keys is expressed only through unique indexes.
    EXPECT_EQ(uniqueIndexes, 4);
    EXPECT_EQ(otherIndexes, 0);
    EXPECT_EQ(uniqueKeys, 0);
}

// Every table has a declared key over not-null columns, and every foreign key points at a
// table of the schema with as many columns as that table's primary key.
TEST_F(ZovozavazizSchemaTest, KeysAreConsistent) {
    for (int i = 0; i < db.tableCount(); ++i) {
        const TXDBTable& t = *db.table(i);
        const TXDBPrimaryKey& pk = t.primaryKey();
        // ASSERT stops at the first table without a primary key and names that table.
        ASSERT_GT(pk.columnCount(), 0) << t.name().toStdString();
        EXPECT_TRUE(pk.name().startsWith(QLatin1String("XPK"))) << t.name().toStdString();
        for (int c = 0; c < pk.columnCount(); ++c) {
            const TXDBField* f = t.FindField(pk.column(c));
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(f->nullable()) << t.name().toStdString() << "." << f->name().toStdString();
            // keyPosition is 1-based in key order: column c of the primary key has position c + 1,
            // so GENOTIP_PCTE_CHIPPER.ID, with position 2, is the second key column.
            EXPECT_EQ(f->keyPosition(), c + 1);
        }
        for (int k = 0; k < t.foreignKeys().count(); ++k) {
            const TXDBForeignKey& fk = *t.foreignKeys().at(k);
            const TXDBTable* target = db.FindTable(fk.referencedTable());
            ASSERT_NE(target, nullptr) << fk.name().toStdString();
            EXPECT_EQ(fk.columnCount(), target->primaryKey().columnCount())
                << fk.name().toStdString();
            // Columns are matched by position, so a foreign key must list its columns in the same
            // order as the primary key it references.
            for (int c = 0; c < fk.columnCount(); ++c) {
                const TXDBField* from = t.FindField(fk.column(c));
                const TXDBField* to = target->FindField(target->primaryKey().column(c));
                ASSERT_TRUE(from && to);
                EXPECT_EQ(from->fieldType(), to->fieldType()) << fk.name().toStdString();
                // Type and size must both agree; for example, every agreement column is NUMBER(5),
                // like CONVENIO.id.
                EXPECT_EQ(from->size(), to->size()) << fk.name().toStdString();
            }
        }
    }
}

TEST_F(ZovozavazizSchemaTest, SampleTables) {
    // The project table keeps its own key name.
    EXPECT_EQ(table("ZOVOZAVAZIZ").primaryKey().name(), QStringLiteral("XPKVIZEDORADAZ"));
    EXPECT_EQ(table("ZOVOZAVAZIZ").fieldCount(), 25);
    EXPECT_EQ(field("ZOVOZAVAZIZ", "OBS").fieldType(), dftBlob);
    EXPECT_EQ(field("ZOVOZAVAZIZ", "DATA_ENVIO").fieldType(), dftDate);
    EXPECT_EQ(field("ZOVOZAVAZIZ", "LOG_DATA").fieldType(), dftVarchar);
    EXPECT_EQ(field("ZOVOZAVAZIZ", "LOG_DATA").size(), 20);

    // Agreements are NUMBER(5) wherever they appear.
    for (auto [t, f] : {std::pair{"CONVENIO", "id"},
                        {"ZOVOZAVAZIZ", "ID_CONVENIO"},
                        {"USUARIO", "userconvenio"},
                        {"CONVENIOCULTURA", "id_convenio"},
                        {"CONVENIOCULTURAUSUARIO", "id_convenio"}}) {
        EXPECT_EQ(field(t, f).fieldType(), dftNumber) << t;
        EXPECT_EQ(field(t, f).size(), 5) << t;
    }

    // USUARIO: the key is also a foreign key to PESSOA; the login name is unique.
    const TXDBTable& usuario = table("USUARIO");
    // Column names keep the script's casing, so the key is "id", not "ID".
    EXPECT_EQ(usuario.primaryKey().columns(), QStringList{QStringLiteral("id")});
    const TXDBForeignKey* toPessoa = usuario.foreignKeys().find(QStringLiteral("R_PESSOA_USUARIO"));
    ASSERT_NE(toPessoa, nullptr);
    EXPECT_EQ(toPessoa->columns(), QStringList{QStringLiteral("id")});
    EXPECT_EQ(toPessoa->referencedTable(), QStringLiteral("PESSOA"));
    EXPECT_FALSE(field("USUARIO", "codigo").nullable());
    // The scrambled text of a 20-character password takes up to 80 characters, so the
    // column is wider than the password itself.
    EXPECT_EQ(field("USUARIO", "senha").size(), 100);
    ASSERT_EQ(usuario.indexes().count(), 1);
    // The clause is rebuilt from the parsed index, without the ASC and the semicolon that the
    // script's "CREATE UNIQUE INDEX XAK1USUARIO ON USUARIO (codigo ASC);" carries.
    EXPECT_EQ(usuario.indexes().at(0)->clauseText(),
              QStringLiteral("CREATE UNIQUE INDEX XAK1USUARIO ON USUARIO (codigo)"));

    // LOTE_LAB.ID_USUARIO_ENVIO references both PESSOA and USUARIO.
    const auto& loteLab = table("LOTE_LAB").foreignKeys();
    // A single column, ID_USUARIO_ENVIO, is covered by two foreign keys to two different tables.
    EXPECT_EQ(loteLab.find(QStringLiteral("R_PESSOA_USUARIO_RESP"))->referencedTable(),
              QStringLiteral("PESSOA"));
    EXPECT_EQ(loteLab.find(QStringLiteral("R_USUARIO_LOTE_LAB_RESP_ENV"))->referencedTable(),
              QStringLiteral("USUARIO"));
    EXPECT_EQ(table("LOG_API_JSON")
                  .foreignKeys()
                  .find(QStringLiteral("R_LOG_APIJSON_USUARIO"))
                  ->referencedTable(),
              QStringLiteral("USUARIO"));

    // Multi-column keys in declared order.
    EXPECT_EQ(table("GENOTIP_PLACA_POCO").primaryKey().clauseText(),
              QStringLiteral("CONSTRAINT XPKGENOTIP_PLACA_POCO PRIMARY KEY "
                             "(ID_VIZEDORADAZ,ID_PLACA,PLACA,POCO,STATUS_POCO)"));
    EXPECT_EQ(
        table("GENOTIP_PLACA_POCO")
            .foreignKeys()
            .find(QStringLiteral("R_PLANTIO_PLACA_POCO"))
            ->clauseText(),
        QStringLiteral("CONSTRAINT R_PLANTIO_PLACA_POCO FOREIGN KEY "
                       "(ID_VIZEDORADAZ,ID_LOTE,ID_SLOTE,NCC,ORIGEM_PLANTIO) REFERENCES PLANTIO"));
    EXPECT_EQ(field("GENOTIP_PCTE_CHIPPER", "ID").keyPosition(), 2);
    EXPECT_EQ(table("GENOTIP_PCTE_CHIPPER").indexes().at(0)->clauseText(),
              QStringLiteral("CREATE UNIQUE INDEX XAK1GENOTIP_PCTE_CHIPPER ON GENOTIP_PCTE_CHIPPER "
                             "(ID_VIZEDORADAZ,BARCODE_ENV)"));
    // Not every unique index follows the XAK1 plus table name pattern.
    EXPECT_EQ(table("CODLOCAL").indexes().at(0)->name(), QStringLiteral("XAK_CODLOCAL_UNIQUE_01"));
    EXPECT_EQ(table("LOTE_LAB").indexes().at(0)->name(), QStringLiteral("AK_ID_LOTE_LAB"));

    // The copies of removed records carry no foreign keys.
    EXPECT_EQ(table("GENOTIP_PLACA_POCO_EXC").foreignKeys().count(), 0);
    EXPECT_EQ(table("PLANTIO_EXC").foreignKeys().count(), 0);
    EXPECT_EQ(table("PLANTIO_EXC").primaryKey().columns(),
              (QStringList{"ID_VIZEDORADAZ", "DATA_PLANTIO", "ORIGEM_PLANTIO_EXC"}));

    // Nullability is declared per column: UF.NOME is NOT NULL while UF.CODIGO is not.
    EXPECT_FALSE(field("UF", "NOME").nullable());
    EXPECT_TRUE(field("UF", "CODIGO").nullable());
    EXPECT_EQ(field("PESSOA", "usuario_genot").fieldType(), dftChar);
    EXPECT_EQ(field("TRATAMENTO", "NCC").size(), 18);
}

}  // namespace
