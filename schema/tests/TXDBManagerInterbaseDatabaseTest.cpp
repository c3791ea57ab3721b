// Catalogue reads and run operations of the schema manager on a real embedded database.
#include <gtest/gtest.h>

#include "FbTestDatabase.h"
#include "FbTransaction.h"
#include "TXDBDataBaseStructure.h"
#include "TXDBManagerInterbase.h"
#include "XException.h"

namespace {

// Passed both to the test database and, in SetUp, to the manager as its owner. Tables created
// through the fixture's attachment therefore belong to the owner that the manager's catalogue
// reads filter by.
const QString kOwner = QStringLiteral("QAL");

// Each test gets its own test database and attachment, wired into a manager with that owner. Every
// manager call in the tests then runs against that attachment.
class TXDBManagerInterbaseDb : public ::testing::Test {
protected:
    // The attachment must exist before setConnection receives its raw pointer. `db` keeps
    // ownership, so the manager only borrows the connection.
    void SetUp() override {
        db = database.attach();
        manager.setConnection(db.get());
        manager.setOwner(kOwner);
    }
    // Runs one DDL statement in its own committed transaction, so the manager's later catalogue
    // reads on the same attachment see its result.
    void execute(const QString& sql) {
        FbTransaction tr(*db);
        tr.execute(sql);
        tr.commit();
    }
    // Raises the message of the XException that body raises, or "" when none.
    template <class Body>
    static QString failureOf(Body body) {
        // Only XException is caught here. Any other exception propagates to gtest and fails the
        // test as an error, not as a returned message.
        try {
            body();
        } catch (const XException& e) {
            return e.message();
        }
        return QString();
    }

    // Members are destroyed in reverse order. The manager goes first, then the attachment it
    // points to, then the database the attachment belongs to.
    FbTestDatabase database{kOwner};
    std::unique_ptr<FbAttachment> db;
    TXDBManagerInterbase manager;
};

}  // namespace

// ReadFields maps each catalogue column onto the model's type, size and decimals.
TEST_F(TXDBManagerInterbaseDb, ReadsFieldTypesFromTheCatalogue) {
    execute(
        "CREATE TABLE TIPOS (N4 NUMERIC(4), N9 NUMERIC(9) NOT NULL, N15 NUMERIC(15,2), "
        "D9 DECIMAL(9,3), DT DATE, TM TIME, TS TIMESTAMP, "
        "CH CHAR(7) CHARACTER SET WIN1252 COLLATE PXW_INTL850, VC VARCHAR(40), "
        "BL BLOB SUB_TYPE 0, DP DOUBLE PRECISION, BO BOOLEAN)");
    TXDBTable table("TIPOS");
    manager.ReadFields(table);
    struct Case {
        const char* field;
        TXDBFieldType type;
        int size;
        int decimals;
        bool nullable;
    };
    // For example, DOUBLE PRECISION is read as a number of size 15 and BOOLEAN as a one-character
    // char. DATE, TIME, TIMESTAMP and BLOB get size 1 and no decimals, and only N9, declared NOT
    // NULL, is not nullable.
    const Case cases[] = {
        {"N4", dftNumber, 4, 0, true},   {"N9", dftNumber, 9, 0, false},
        {"N15", dftNumber, 15, 2, true}, {"D9", dftNumber, 9, 3, true},
        {"DT", dftDate, 1, 0, true},     {"TM", dftTime, 1, 0, true},
        {"TS", dftDateTime, 1, 0, true}, {"CH", dftChar, 7, 0, true},
        {"VC", dftVarchar, 40, 0, true}, {"BL", dftBlob, 1, 0, true},
        {"DP", dftNumber, 15, 0, true},  {"BO", dftChar, 1, 0, true},
    };
    // The count is asserted first, so an extra or missing column stops the test before the
    // per-field checks.
    ASSERT_EQ(table.fieldCount(), int(std::size(cases)));
    for (const Case& c : cases) {
        const TXDBField* field = table.FindField(c.field);
        // ASSERT ends the test here instead of dereferencing a null field below. The streamed name
        // tells which case failed.
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->fieldType(), c.type) << c.field;
        EXPECT_EQ(field->size(), c.size) << c.field;
        EXPECT_EQ(field->decimals(), c.decimals) << c.field;
        EXPECT_EQ(field->nullable(), c.nullable) << c.field;
    }
    // A second read into the same table finds its fields present.
    EXPECT_FALSE(failureOf([&] { manager.ReadFields(table); }).isEmpty());
}

// A column of a type the model has no mapping for makes ReadFields raise, with a fixed message per
// type.
TEST_F(TXDBManagerInterbaseDb, TypesOutsideTheModelAreInvalid) {
    struct Case {
        const char* type;
        const char* message;
    };
    const Case cases[] = {
        {"INTEGER", "Tipo inválido 8 sub 0"},
        {"SMALLINT", "Tipo inválido 7 sub 0"},
        {"BIGINT", "Tipo inválido 16 sub 0"},
        {"FLOAT", "Tipo inválido 10"},
    };
    // Each case gets its own table, INVALIDO1, INVALIDO2 and so on, so every CREATE TABLE succeeds
    // even though earlier ones stay in the database.
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("INVALIDO%1").arg(++n);
        execute("CREATE TABLE " + name + " (OK NUMERIC(9), X " + c.type + ")");
        TXDBTable table(name);
        EXPECT_EQ(failureOf([&] { manager.ReadFields(table); }), QString::fromUtf8(c.message));
        EXPECT_NE(table.FindField("OK"), nullptr);  // read as far as it got
    }
}

// Only tables of the owner are listed: the view VALFA and the other user's DE_OUTRO are left out.
// BETA is created before ALFA yet comes second, so the list is sorted. The "stale" entry is
// replaced, not appended to.
TEST_F(TXDBManagerInterbaseDb, ReadsTableNamesOfTheOwnerOnly) {
    execute("CREATE TABLE BETA (A NUMERIC(9))");
    execute("CREATE TABLE ALFA (A NUMERIC(9))");
    execute("CREATE VIEW VALFA AS SELECT A FROM ALFA");
    {
        // A second attachment under another user creates a table with a different owner. The block
        // closes the transaction and attachment before the manager reads.
        FbConnectParams other = database.params();
        other.user = "SYSDBA";
        FbAttachment otherDb(other);
        FbTransaction tr(otherDb);
        tr.execute("CREATE TABLE DE_OUTRO (A NUMERIC(9))");
        tr.commit();
    }
    QStringList names{"stale"};
    manager.ReadTableNames(names);
    EXPECT_EQ(names, QStringList({"ALFA", "BETA"}));

    // An empty owner and a manager without a connection are refused with separate messages. The
    // unconnected manager refuses ReadFields as well as ReadTableNames.
    manager.setOwner("");
    EXPECT_EQ(failureOf([&] { manager.ReadTableNames(names); }),
              "Owner of the database required in TXDBManager");
    TXDBManagerInterbase unconnected;
    unconnected.setOwner(kOwner);
    TXDBTable table("ALFA");
    EXPECT_EQ(failureOf([&] { unconnected.ReadTableNames(names); }),
              "SQLConnection required in TXDBManager");
    EXPECT_EQ(failureOf([&] { unconnected.ReadFields(table); }),
              "SQLConnection required in TXDBManager");
}

TEST_F(TXDBManagerInterbaseDb, ReadsKeysIndexesAndNotNulls) {
    execute(
        "CREATE TABLE PAI (ID NUMERIC(9) NOT NULL, NOME VARCHAR(10), "
        "CONSTRAINT XPKPAI PRIMARY KEY (ID))");
    execute(
        "CREATE TABLE FILHO (B NUMERIC(9) NOT NULL, A NUMERIC(9) NOT NULL, "
        "ID_PAI NUMERIC(9), CODIGO VARCHAR(5), "
        "CONSTRAINT XPKFILHO PRIMARY KEY (B, A), "
        "CONSTRAINT UK_FILHO UNIQUE (CODIGO, A), "
        "CONSTRAINT R_PAI_FILHO FOREIGN KEY (ID_PAI) REFERENCES PAI)");
    // A plain index on top of the ones the key constraints bring.
    execute("CREATE INDEX XIE_FILHO ON FILHO (CODIGO)");

    // Each Read call fills one part of the same model table. ReadFields comes first because the
    // key reads look up columns in the model; the partial case below fails when one is missing.
    TXDBTable filho("FILHO");
    manager.ReadFields(filho);
    manager.ReadPrimaryKey(filho);
    manager.ReadUniqueKeys(filho);
    manager.ReadForeignKeys(filho);
    manager.ReadIndexes(filho);
    manager.ReadNotNulls(filho);

    EXPECT_EQ(filho.primaryKey().name(), "XPKFILHO");
    EXPECT_EQ(filho.primaryKey().columns(), QStringList({"B", "A"}));
    // keyPosition is the column's 1-based place in the primary key, and 0 for a column outside it.
    EXPECT_EQ(filho.FindField("B")->keyPosition(), 1);
    EXPECT_EQ(filho.FindField("A")->keyPosition(), 2);
    EXPECT_EQ(filho.FindField("CODIGO")->keyPosition(), 0);
    ASSERT_EQ(filho.uniqueKeys().count(), 1);
    EXPECT_EQ(filho.uniqueKeys().at(0)->name(), "UK_FILHO");
    EXPECT_EQ(filho.uniqueKeys().at(0)->columns(), QStringList({"CODIGO", "A"}));
    ASSERT_EQ(filho.foreignKeys().count(), 1);
    EXPECT_EQ(filho.foreignKeys().at(0)->columns(), QStringList({"ID_PAI"}));
    // The reference is the referenced key's constraint, not its table.
    EXPECT_EQ(filho.foreignKeys().at(0)->referencedTable(), "XPKPAI");
    // Indexes include those the database made for the keys.
    QStringList indexNames;
    for (int i = 0; i < filho.indexes().count(); ++i) indexNames << filho.indexes().at(i)->name();
    // The four indexes come back in name order, so position 3 is XPKFILHO (unique) and position 2
    // is XIE_FILHO (not unique).
    EXPECT_EQ(indexNames, QStringList({"R_PAI_FILHO", "UK_FILHO", "XIE_FILHO", "XPKFILHO"}));
    EXPECT_TRUE(filho.indexes().at(3)->unique());
    EXPECT_FALSE(filho.indexes().at(2)->unique());
    EXPECT_EQ(filho.indexes().at(2)->columns(), QStringList({"CODIGO"}));
    // Two NOT NULL columns, B and A, give two not-null constraint names.
    EXPECT_EQ(filho.notNullConstraintNames().size(), 2);

    // A key column that the model's table lacks.
    TXDBTable partial("FILHO");
    // Only A is in the model, so reading the key stops at B, the first key column the model lacks.
    partial.NewField("A");
    EXPECT_EQ(failureOf([&] { manager.ReadPrimaryKey(partial); }),
              "PrimaryKey field Bnot found in table FILHO");
}

TEST_F(TXDBManagerInterbaseDb, RunOperationsWrapTheirErrorsAndStopAtTheFirst) {
    TXDBDataBaseStructure structure;
    // The script uses the parser's types (NUMBER, VARCHAR2). FK2 references a table that is never
    // created, so adding it must fail.
    structure.setScript({
        "CREATE TABLE PAI (ID NUMBER(9) NOT NULL, CONSTRAINT XPKPAI PRIMARY KEY (ID));",
        "CREATE TABLE T (ID NUMBER(9) NOT NULL, A NUMBER(9), B NUMBER(9), C NUMBER(9),",
        "  NOME VARCHAR2(10) NOT NULL,",
        "  CONSTRAINT XPKT PRIMARY KEY (ID),",
        "  CONSTRAINT FK1 FOREIGN KEY (A) REFERENCES PAI,",
        "  CONSTRAINT FK2 FOREIGN KEY (B) REFERENCES NAO_EXISTE,",
        "  CONSTRAINT FK3 FOREIGN KEY (C) REFERENCES PAI);",
        "CREATE TABLE SEMCHAVE (X CHAR(1));",
    });
    structure.ParseScript();
    const TXDBTable& pai = *structure.FindTable("PAI");
    const TXDBTable& t = *structure.FindTable("T");
    // PAI is created and keyed before T because FK1 and FK3 reference its primary key.
    for (const TXDBTable* table : {&pai, &t}) {
        manager.CreateTable(*table);
        manager.SetNotNulls(*table);
        manager.SetNotNulls(*table);  // nothing more to do the second time
        manager.AddPrimaryKey(*table);
    }
    // The foreign keys are added in order and the first failure stops the rest. The live read
    // below shows FK1 in the database and neither FK2 nor FK3.
    const QString failure = failureOf([&] { manager.AddForeignKey(t); });
    EXPECT_TRUE(failure.startsWith("AddForeignKey T.FK2\r\n")) << failure.toStdString();

    // A fresh model read back from the database, not the parsed one.
    TXDBTable live("T");
    manager.ReadFields(live);
    manager.ReadForeignKeys(live);
    manager.ReadNotNulls(live);
    ASSERT_EQ(live.foreignKeys().count(), 1);
    EXPECT_EQ(live.foreignKeys().at(0)->name(), "FK1");
    EXPECT_FALSE(live.FindField("NOME")->nullable());
    EXPECT_FALSE(live.FindField("ID")->nullable());
    EXPECT_TRUE(live.FindField("A")->nullable());
    EXPECT_EQ(live.notNullConstraintNames().size(), 2);  // one each, not one per call

    // Creating T again, and adding its field 0 (A, since fields iterate alphabetically) that
    // already exists, both fail with the operation and object as the first line of the message.
    EXPECT_TRUE(failureOf([&] { manager.CreateTable(t); }).startsWith("CreateTable T\r\n"));
    EXPECT_TRUE(failureOf([&] { manager.AddField(t, 0); }).startsWith("AddField T.A\r\n"));

    // A table without key columns runs nothing for its key.
    const TXDBTable& semChave = *structure.FindTable("SEMCHAVE");
    manager.CreateTable(semChave);
    EXPECT_NO_THROW(manager.AddPrimaryKey(semChave));
    EXPECT_NO_THROW(manager.DropPrimaryKey(semChave));

    // Dropping the not-null constraints (the key's first) makes the columns nullable again.
    manager.DropPrimaryKey(t);
    // DropNotNull works from the constraint names that ReadNotNulls put into live, so it needs
    // that earlier read.
    manager.DropNotNull(live);
    TXDBTable after("T");
    manager.ReadFields(after);
    EXPECT_TRUE(after.FindField("NOME")->nullable());
    // A second drop finds the first of those constraints already gone. Only the message's first
    // line, the operation and constraint name, is compared.
    EXPECT_EQ(failureOf([&] { manager.DropNotNull(live); }).section("\r\n", 0, 0),
              "DropNotNull " + live.notNullConstraintNames().first());
}

// Reconnect leaves the fixture's attachment attached and usable for a read. Disconnect detaches
// that same attachment object, as seen through db.
TEST_F(TXDBManagerInterbaseDb, ReconnectAndDisconnect) {
    manager.Reconnect();
    EXPECT_TRUE(db->isAttached());
    QStringList names;
    manager.ReadTableNames(names);
    manager.Disconnect();
    EXPECT_FALSE(db->isAttached());
}
