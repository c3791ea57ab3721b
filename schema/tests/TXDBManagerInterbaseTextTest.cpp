// Statement texts of the schema manager, byte for byte.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "TXDBDataBaseStructure.h"
#include "TXDBManagerInterbase.h"
#include "XException.h"

namespace {

// Written in the parser's types: the expected texts below show NUMBER becoming NUMERIC, VARCHAR2
// becoming VARCHAR, DATETIME becoming TIMESTAMP and a bare CHAR becoming CHAR(1). The key column
// "codigo" stays lowercase. CHAVELONGA's key name is 32 characters long.
const char* kScript = R"(
CREATE TABLE CLIENTE (
  ID NUMBER(9) NOT NULL,
  NOME VARCHAR2(30),
  CODIGO CHAR(3),
  VALOR NUMBER(9,2),
  NASCIMENTO DATE,
  ALTERADO DATETIME,
  HORA TIME,
  FOTO BLOB,
  LETRA CHAR,
  ID_PAI NUMBER(9),
  ID_GRUPO NUMBER(4),
  CONSTRAINT XPKCLIENTE PRIMARY KEY (ID, codigo),
  CONSTRAINT UK_CLIENTE_NOME UNIQUE (NOME),
  CONSTRAINT R_PAI_CLIENTE FOREIGN KEY (ID_PAI) REFERENCES PAI,
  CONSTRAINT R_GRUPO_CLIENTE FOREIGN KEY (ID_GRUPO, ID_PAI) REFERENCES GRUPO
);
CREATE UNIQUE INDEX XAK_CLIENTE ON CLIENTE (NOME DESC, ID);
CREATE INDEX XIE_CLIENTE ON CLIENTE (VALOR);
CREATE TABLE SEMCHAVE (A CHAR(2));
CREATE TABLE CHAVELONGA (
  ID NUMBER(9) NOT NULL,
  CONSTRAINT XPK_NOME_DE_CHAVE_LONGO_DEMAIS_X PRIMARY KEY (ID)
);
)";

// The script is parsed afresh for each test, and setup fails on any parse error. The manager has
// no connection because only statement texts are built.
class TXDBManagerInterbaseText : public ::testing::Test {
protected:
    void SetUp() override {
        structure.setScript(QString::fromLatin1(kScript).split('\n'));
        QStringList errors;
        structure.ParseScript(&errors);
        // An ASSERT failing in SetUp skips the test body, so cliente is never used unset.
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        cliente = structure.FindTable("CLIENTE");
        ASSERT_NE(cliente, nullptr);
    }
    // Returns the field's position in the table's own, alphabetical order, which the index-taking
    // SQL methods expect. A missing name records a failure and returns -1.
    int fieldIndex(const TXDBTable& table, const QString& name) {
        for (int i = 0; i < table.fieldCount(); ++i) {
            if (table.field(i)->name() == name) return i;
        }
        ADD_FAILURE() << "no field " << name.toStdString();
        return -1;
    }

    TXDBDataBaseStructure structure;
    TXDBManagerInterbase manager;
    TXDBTable* cliente = nullptr;
};

}  // namespace

// Only CHAR and VARCHAR gain the character set and collation clause when asked. Every other type
// gives the same text either way.
TEST_F(TXDBManagerInterbaseText, TypeTextsWithAndWithoutCharacterSet) {
    struct Case {
        const char* field;
        const char* withCharset;
        const char* without;
    };
    const Case cases[] = {
        {"NOME", "VARCHAR(30) CHARACTER SET WIN1252 COLLATE PXW_INTL850", "VARCHAR(30)"},
        {"CODIGO", "CHAR(3) CHARACTER SET WIN1252 COLLATE PXW_INTL850", "CHAR(3)"},
        {"LETRA", "CHAR(1) CHARACTER SET WIN1252 COLLATE PXW_INTL850", "CHAR(1)"},
        {"ID", "NUMERIC(9)", "NUMERIC(9)"},
        {"VALOR", "NUMERIC(9,2)", "NUMERIC(9,2)"},
        {"NASCIMENTO", "DATE", "DATE"},
        {"ALTERADO", "TIMESTAMP", "TIMESTAMP"},
        {"HORA", "TIME", "TIME"},
        {"FOTO", "BLOB SUB_TYPE 0", "BLOB SUB_TYPE 0"},
    };
    for (const Case& c : cases) {
        const TXDBField& field = *cliente->FindField(c.field);
        EXPECT_EQ(manager.FieldTypeSQL(field, true), c.withCharset) << c.field;
        EXPECT_EQ(manager.FieldTypeSQL(field, false), c.without) << c.field;
    }
}

// AddField writes the type with its character set, while AlterField writes the bare type. The
// multi-line statements break with "\r\n" and a leading space; SetNotNull stays on one line.
TEST_F(TXDBManagerInterbaseText, FieldStatements) {
    const int nome = fieldIndex(*cliente, "NOME");
    EXPECT_EQ(manager.AddFieldSQL(*cliente, nome),
              "ALTER TABLE CLIENTE\r\n ADD NOME VARCHAR(30) CHARACTER SET WIN1252 COLLATE "
              "PXW_INTL850");
    EXPECT_EQ(manager.AlterFieldSQL(*cliente, nome),
              "ALTER TABLE CLIENTE\r\n ALTER NOME TYPE VARCHAR(30)");
    EXPECT_EQ(manager.AlterFieldSQL(*cliente, fieldIndex(*cliente, "VALOR")),
              "ALTER TABLE CLIENTE\r\n ALTER VALOR TYPE NUMERIC(9,2)");
    EXPECT_EQ(manager.DropFieldSQL(*cliente, *cliente->FindField("FOTO")),
              "ALTER TABLE CLIENTE\r\n DROP FOTO");
    EXPECT_EQ(manager.SetNotNullSQL(*cliente, *cliente->FindField("ID")),
              "ALTER TABLE CLIENTE ALTER ID SET NOT NULL");
}

// Fields appear in name order, not in declaration order, and both NOT NULL and the primary key
// clause are left out of the create text.
TEST_F(TXDBManagerInterbaseText, CreateTableListsFieldsAlphabeticallyWithoutNullability) {
    TXDBDataBaseStructure small;
    small.setScript({"CREATE TABLE T (ID NUMBER(9) NOT NULL, NOME VARCHAR2(10), CODIGO CHAR(2),",
                     "CONSTRAINT XPKT PRIMARY KEY (ID));"});
    small.ParseScript();
    EXPECT_EQ(manager.CreateTableSQL(*small.FindTable("T")),
              "CREATE TABLE T (\r\n"
              "  CODIGO CHAR(2) CHARACTER SET WIN1252 COLLATE PXW_INTL850,\r\n"
              "  ID NUMERIC(9),\r\n"
              "  NOME VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL850)\r\n");
}

// Unique and foreign keys are picked by position in their lists, so foreign key 1 is
// R_GRUPO_CLIENTE, the second declared. Key columns are joined by a bare comma and keep their
// written case.
TEST_F(TXDBManagerInterbaseText, KeyStatements) {
    EXPECT_EQ(manager.AddPrimaryKeySQL(*cliente),
              "ALTER TABLE CLIENTE\r\n ADD CONSTRAINT XPKCLIENTE\r\n PRIMARY KEY (ID,codigo)");
    EXPECT_EQ(manager.DropPrimaryKeySQL(*cliente),
              "ALTER TABLE CLIENTE DROP CONSTRAINT XPKCLIENTE");
    EXPECT_EQ(manager.AddUniqueKeySQL(*cliente, 0),
              "ALTER TABLE CLIENTE\r\n ADD CONSTRAINT UK_CLIENTE_NOME\r\n UNIQUE (NOME)");
    EXPECT_EQ(manager.DropUniqueKeySQL(*cliente, 0),
              "ALTER TABLE CLIENTE DROP CONSTRAINT UK_CLIENTE_NOME");
    EXPECT_EQ(manager.AddForeignKeySQL(*cliente, 1),
              "ALTER TABLE CLIENTE\r\n ADD CONSTRAINT R_GRUPO_CLIENTE\r\n FOREIGN KEY "
              "(ID_GRUPO,ID_PAI)\r\n REFERENCES GRUPO");
    EXPECT_EQ(manager.DropForeignKeySQL(*cliente, 0),
              "ALTER TABLE CLIENTE DROP CONSTRAINT R_PAI_CLIENTE");

    const TXDBTable& semChave = *structure.FindTable("SEMCHAVE");
    // A table with no key columns gives empty texts for both adding and dropping its key.
    EXPECT_EQ(manager.AddPrimaryKeySQL(semChave), "");
    EXPECT_EQ(manager.DropPrimaryKeySQL(semChave), "");

    // A key name the database cannot hold is replaced by a generated one.
    const QString longKey = manager.AddPrimaryKeySQL(*structure.FindTable("CHAVELONGA"));
    // The replacement name is generated, so only its form, PK followed by digits, and its length
    // are checked.
    const QRegularExpression generated(
        "^ALTER TABLE CHAVELONGA\r\n ADD CONSTRAINT (PK[0-9]+)\r\n PRIMARY KEY \\(ID\\)$");
    const auto match = generated.match(longKey);
    ASSERT_TRUE(match.hasMatch()) << longKey.toStdString();
    EXPECT_LE(match.captured(1).size(), 30);
}

TEST_F(TXDBManagerInterbaseText, IndexAndTableStatements) {
    EXPECT_EQ(manager.CreateIndexSQL(*cliente, 0),
              "CREATE UNIQUE INDEX XAK_CLIENTE\r\n ON CLIENTE (NOME DESC,ID)");
    EXPECT_EQ(manager.CreateIndexSQL(*cliente, 1),
              "CREATE INDEX XIE_CLIENTE\r\n ON CLIENTE (VALOR)");
    EXPECT_EQ(manager.DropIndexSQL(*cliente, 1), "DROP INDEX XIE_CLIENTE");
    EXPECT_EQ(manager.DropTableSQL(*cliente), "DROP TABLE CLIENTE");
    // The table has two indexes, so position 2 is out of range and raises.
    EXPECT_THROW(manager.CreateIndexSQL(*cliente, 2), XException);
}
