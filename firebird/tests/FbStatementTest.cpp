// Prepared statements: parameters of every type, metadata, streaming and errors.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "FbError.h"
#include "FbStatement.h"
#include "FbTestDatabase.h"
#include "FbTransaction.h"
#include "XDateTime.h"

// Each test gets its own new database from the database member, then attaches and creates three
// tables in SetUp. TIPOS has one column per type under test. PAI has a unique NOME, and FILHO has
// a foreign key into PAI. db is declared after database, so it is destroyed first and the
// attachment closes before the temporary folder goes.
class FbStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = database.attach();
        FbTransaction ddl(*db);
        ddl.execute(QStringLiteral(
            "CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, P SMALLINT, I INTEGER, "
            "G BIGINT, N NUMERIC(9,2), C NUMERIC(18,4), M NUMERIC(18,6), D DOUBLE PRECISION, "
            "F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, "
            "CH CHAR(5) CHARACTER SET WIN1252 COLLATE PXW_INTL850, "
            "VC VARCHAR(30) CHARACTER SET WIN1252 COLLATE PXW_INTL850, "
            "BL BLOB SUB_TYPE 0, BO BOOLEAN)"));
        ddl.execute(
            QStringLiteral("CREATE TABLE PAI (ID INTEGER NOT NULL PRIMARY KEY, "
                           "NOME VARCHAR(10) NOT NULL, CONSTRAINT UK_PAI UNIQUE (NOME))"));
        ddl.execute(
            QStringLiteral("CREATE TABLE FILHO (ID INTEGER NOT NULL, PAI_ID INTEGER, "
                           "CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI_ID) REFERENCES PAI)"));
        ddl.commit();
    }

    FbTestDatabase database;
    std::unique_ptr<FbAttachment> db;
};

TEST_F(FbStatementTest, ParametersOfEveryTypeRoundTrip) {
    const QDate date(2024, 2, 29);
    const QTime time(13, 45, 7, 250);
    const QDateTime stamp(QDate(1899, 12, 29), QTime(6, 0));
    const QString accented = QString::fromUtf8("ÇÃÕáéíóú€");
    {
        FbTransaction tr(*db);
        FbStatement insert(
            tr, QStringLiteral("INSERT INTO TIPOS VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // The 16 markers match TIPOS's 16 columns, indexed 0 to 15 below.
        ASSERT_EQ(insert.parameterCount(), 16);
        insert.setInt(0, 1);
        // The ends of the ranges: -32768 is the smallest SMALLINT, and 2147483647 is the largest
        // INTEGER.
        insert.setInt(1, -32768);
        insert.setInt(2, 2147483647);
        insert.setInt64(3, Q_INT64_C(-9000000000000000000));
        insert.setScaled(4, 1234567, 2);  // 12345.67
        // -123456789 as a currency scaled by 10^4 means -12345.6789, which fits column C's
        // NUMERIC(18,4) exactly.
        insert.setVariant(5, XVariant::fromCurrencyScaled(Q_INT64_C(-123456789)));
        // 1234567 at scale 6 is 1.234567, read back below as a double.
        insert.setScaled(6, 1234567, 6);
        insert.setDouble(7, 0.1);
        insert.setDouble(8, 1.5);
        insert.setDate(9, date);
        insert.setTime(10, time);
        insert.setTimestamp(11, stamp);
        insert.setString(12, QStringLiteral("ab"));
        insert.setString(13, accented);
        insert.setBytes(14, QByteArray("\x00\x80\xff", 3));
        insert.setBool(15, true);
        insert.execute();
        EXPECT_EQ(insert.rowsAffected(), 1);

        // Nulls for every type, and a second execution of the same statement.
        insert.setInt(0, 2);
        // ID stays 2 from the line above, and every other column becomes NULL. Reusing the
        // prepared statement also checks that the earlier values are replaced.
        for (int i = 1; i < 16; ++i) insert.setNull(i);
        insert.execute();
        tr.commit();
    }

    FbTransaction tr(*db);
    FbStatement select(tr, QStringLiteral("SELECT * FROM TIPOS ORDER BY ID"));
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(1), XVariant::fromInteger(XVariant::SmallInt, -32768));
    EXPECT_EQ(select.value(1).type(), XVariant::SmallInt);
    EXPECT_EQ(select.value(2).type(), XVariant::Integer);
    EXPECT_EQ(select.value(2).toInt64(), 2147483647);
    EXPECT_EQ(select.value(3).type(), XVariant::Int64);
    EXPECT_EQ(select.value(3).toInt64(), Q_INT64_C(-9000000000000000000));
    EXPECT_EQ(select.value(4).type(), XVariant::Currency);
    // NUMERIC(9,2) read as Currency, scaled by 10^4: 12345.67 times 10000 gives 123456700.
    EXPECT_EQ(select.value(4).toCurrencyScaled(), 123456700);
    EXPECT_EQ(select.value(5).toCurrencyScaled(), -123456789);
    // Scale 6 comes back as Double, while the scale 2 and scale 4 columns above come back as
    // Currency.
    EXPECT_EQ(select.value(6).type(), XVariant::Double);
    EXPECT_DOUBLE_EQ(select.value(6).toDouble(), 1.234567);
    EXPECT_DOUBLE_EQ(select.value(7).toDouble(), 0.1);
    EXPECT_EQ(select.value(8).type(), XVariant::Single);
    // A DATE has no time part and reads back as midnight of that day.
    EXPECT_EQ(select.value(9).toDateTime(), QDateTime(date, QTime(0, 0)));
    // The TIME column is read as an extended day value, then converted to a clock time to compare
    // with the original.
    EXPECT_EQ(XDateTime::fromDays(select.value(10).toExtended()).time(), time);
    EXPECT_EQ(select.value(11).toDateTime(), stamp);
    EXPECT_EQ(select.text(12), "ab   ");  // CHAR keeps its padding
    EXPECT_EQ(select.text(13), accented);
    // bytes() returns what the database stored, which is the WIN1252 encoding of the text.
    EXPECT_EQ(select.bytes(13), Cp1252::encode(accented));
    EXPECT_EQ(select.bytes(14), QByteArray("\x00\x80\xff", 3));
    EXPECT_TRUE(select.value(15).toBool());

    ASSERT_TRUE(select.fetch());
    for (int i = 1; i < 16; ++i) {
        EXPECT_TRUE(select.isNull(i)) << i;
        EXPECT_TRUE(select.value(i).isNull()) << i;
    }
    EXPECT_FALSE(select.fetch());
    // After fetch has returned false there is no current row, and reading a value must throw
    // rather than return stale data.
    EXPECT_THROW(select.value(0), FbError);  // no current row
}

// The accented text must survive the WIN1252 round trip both as a parameter and as a literal
// inside the SQL text.
TEST_F(FbStatementTest, Win1252TextIsComparedAndSearchedAsText) {
    const QString accented = QString::fromUtf8("ÇÃÕáéíóú€");
    FbTransaction tr(*db);
    FbStatement insert(tr, QStringLiteral("INSERT INTO TIPOS (ID, VC) VALUES (1, ?)"));
    insert.setString(0, accented);
    insert.execute();

    FbStatement byParameter(tr,
                            QStringLiteral("SELECT ID, CHAR_LENGTH(VC) FROM TIPOS WHERE VC = ?"));
    byParameter.setString(0, accented);
    byParameter.execute();
    ASSERT_TRUE(byParameter.fetch());
    // CHAR_LENGTH counts 9 characters, one for each accented letter plus the euro sign.
    EXPECT_EQ(byParameter.value(1).toInt(), 9);

    // Here the text is part of the statement itself, so the statement text must be converted as
    // well as the parameters.
    FbStatement byLiteral(tr, QStringLiteral("SELECT ID FROM TIPOS WHERE VC = '") + accented + "'");
    byLiteral.execute();
    EXPECT_TRUE(byLiteral.fetch());

    // Text the connection character set cannot hold is refused before it reaches the
    // database.
    EXPECT_THROW(byParameter.setString(0, QString::fromUtf8("日本")), XException);
}

TEST_F(FbStatementTest, DescribesColumnsAndParameters) {
    FbTransaction tr(*db);
    FbStatement select(tr, QStringLiteral("SELECT ID, N AS VALOR, VC, BL, ID + 1 FROM TIPOS "
                                          "WHERE ID = ? AND VC = ?"));
    EXPECT_EQ(select.kind(), FbStatement::Kind::Select);
    ASSERT_EQ(select.columnCount(), 5);
    const FbColumn& id = select.column(0);
    EXPECT_EQ(id.name, "ID");
    EXPECT_EQ(id.relation, "TIPOS");
    EXPECT_EQ(id.type, FbColumn::Long);
    EXPECT_FALSE(id.nullable);
    const FbColumn& valor = select.column(1);
    // name is the source column N, while alias keeps the AS name.
    EXPECT_EQ(valor.name, "N");
    EXPECT_EQ(valor.alias, "VALOR");
    EXPECT_EQ(valor.scale, 2);
    EXPECT_TRUE(valor.isScaled());
    EXPECT_TRUE(valor.nullable);
    EXPECT_EQ(select.column(2).type, FbColumn::Varying);
    EXPECT_EQ(select.column(2).length, 30);
    EXPECT_EQ(select.column(3).type, FbColumn::Blob);
    // A computed expression such as ID + 1 belongs to no table, so its relation is empty.
    EXPECT_EQ(select.column(4).relation, "");
    ASSERT_EQ(select.parameterCount(), 2);
    EXPECT_EQ(select.parameter(1).type, FbColumn::Varying);
    // Five columns means indexes 0 to 4, and two parameters means 0 to 1. One past either end must
    // throw FbError.
    EXPECT_THROW(select.column(5), FbError);
    EXPECT_THROW(select.setInt(2, 0), FbError);

    FbStatement insert(tr, QStringLiteral("INSERT INTO TIPOS (ID) VALUES (?) RETURNING ID"));
    // INSERT ... RETURNING counts as a Singleton: it yields exactly one row through fetch, then
    // false.
    EXPECT_EQ(insert.kind(), FbStatement::Kind::Singleton);
    insert.setInt(0, 42);
    insert.execute();
    ASSERT_TRUE(insert.fetch());
    EXPECT_EQ(insert.value(0).toInt(), 42);
    EXPECT_FALSE(insert.fetch());

    FbStatement update(tr, QStringLiteral("UPDATE TIPOS SET P = 1"));
    EXPECT_EQ(update.kind(), FbStatement::Kind::Command);
}

TEST_F(FbStatementTest, StreamsLargeResultsRowByRow) {
    FbTransaction tr(*db);
    // One EXECUTE BLOCK inserts 100000 rows with IDs 0 to 99999 in a single call, so setup cost
    // stays low.
    tr.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
        "INSERT INTO TIPOS (ID, VC) VALUES (:I, 'linha ' || :I); I = I + 1; END END"));

    FbStatement select(tr, QStringLiteral("SELECT ID, VC FROM TIPOS ORDER BY ID"));
    select.execute();
    qint64 rows = 0;
    qint64 sum = 0;
    while (select.fetch()) {
        ASSERT_EQ(select.value(0).toInt64(), rows);
        sum += select.value(0).toInt64();
        ++rows;
    }
    EXPECT_EQ(rows, 100000);
    // The sum of 0 to 99999 is 99999 * 100000 / 2 = 4999950000.
    EXPECT_EQ(sum, Q_INT64_C(99999) * 100000 / 2);

    // A result of a thousand million rows: only streaming delivers its first rows; the
    // cursor is then closed early and the statement runs again.
    FbStatement huge(tr,
                     QStringLiteral("WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
                                    "SELECT N + 1 FROM R WHERE N < 1000) "
                                    "SELECT A.N, B.N, C.N FROM R A CROSS JOIN R B CROSS JOIN R C"));
    // R holds 1 to 1000, so the triple cross join has 1000^3 = 10^9 rows. After close(), fetch
    // must return false, and the second pass shows the same statement can execute again.
    for (int run = 0; run < 2; ++run) {
        huge.execute();
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(huge.fetch());
        huge.close();
        EXPECT_FALSE(huge.fetch());
    }
}

TEST_F(FbStatementTest, ConstraintViolationsCarryTheirCodes) {
    {
        FbTransaction tr(*db);
        tr.execute(QStringLiteral("INSERT INTO PAI VALUES (1, 'um')"));
        tr.commit();
    }
    struct Case {
        const char* sql;
        int sqlCode;
        qint64 gdsCode;
        const char* inMessage;
    };
    // Each case gives SQL that must fail, with its expected SQL code, GDS code and a word from the
    // message. The last case puts 99999 into a SMALLINT, whose maximum is 32767. No constraint is
    // involved there, so its text is empty, which any message contains.
    const Case cases[] = {
        {"INSERT INTO PAI VALUES (1, 'outro')", -803, isc_unique_key_violation, "PAI"},
        {"INSERT INTO PAI VALUES (2, 'um')", -803, isc_unique_key_violation, "UK_PAI"},
        {"INSERT INTO PAI (ID) VALUES (3)", -625, isc_not_valid, "NOME"},
        {"INSERT INTO FILHO VALUES (1, 99)", -530, isc_foreign_key, "FK_FILHO_PAI"},
        {"INSERT INTO TIPOS (ID, P) VALUES (1, 99999)", -802, isc_arith_except, ""},
    };
    for (const Case& c : cases) {
        // Each case runs in its own transaction, which is never committed and is discarded at the
        // end of the iteration.
        FbTransaction tr(*db);
        FbStatement statement(tr, QString::fromLatin1(c.sql));
        try {
            statement.execute();
            ADD_FAILURE() << c.sql << " succeeded";
        } catch (const FbError& e) {
            EXPECT_EQ(e.sqlCode(), c.sqlCode) << c.sql;
            EXPECT_EQ(e.gdsCode(), c.gdsCode) << c.sql << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.inMessage)))
                << e.message().toStdString();
        }
    }
    // The transaction of a failed statement goes on.
    FbTransaction tr(*db);
    // Repeating ID 1 fails, yet the next insert in the same transaction works and commits.
    EXPECT_THROW(tr.execute(QStringLiteral("INSERT INTO PAI VALUES (1, 'x')")), FbError);
    tr.execute(QStringLiteral("INSERT INTO PAI VALUES (2, 'dois')"));
    tr.commit();
}

// Preparing happens in the FbStatement constructor, so syntax and name errors must surface there;
// the empty text counts as a syntax error.
TEST_F(FbStatementTest, BadStatementsGiveTypedErrors) {
    FbTransaction tr(*db);
    struct Case {
        const char* sql;
        int sqlCode;
    };
    const Case cases[] = {
        {"SELEC * FROM TIPOS", -104},
        {"SELECT * FROM NAO_EXISTE", -204},
        {"SELECT NAO_EXISTE FROM TIPOS", -206},
        {"", -104},
    };
    for (const Case& c : cases) {
        try {
            FbStatement statement(tr, QString::fromLatin1(c.sql));
            ADD_FAILURE() << c.sql << " prepared";
        } catch (const FbError& e) {
            EXPECT_EQ(e.sqlCode(), c.sqlCode) << c.sql << ": " << e.message().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
        }
    }

    // Texts the client library would cut or refuse.
    const QString withNul =
        QStringLiteral("SELECT ID FROM TIPOS") + QChar(0) + "; DELETE FROM TIPOS";
    // A NUL in the middle would end the text early in a C string and hide the DELETE. Both the
    // statement and tr.execute must refuse it.
    EXPECT_THROW(FbStatement(tr, withNul), FbError);
    EXPECT_THROW(tr.execute(withNul), FbError);
    const QString tooLong =
        "SELECT ID FROM TIPOS WHERE ID IN (" + QString("1,").repeated(40000) + "1)";
    EXPECT_THROW(FbStatement(tr, tooLong), FbError);

    FbStatement missingValue(tr, QStringLiteral("SELECT ID FROM TIPOS WHERE ID = ?"));
    // A marker with no value set must fail at execute, and so must a string that does not convert
    // to the INTEGER column.
    EXPECT_THROW(missingValue.execute(), FbError);
    missingValue.setString(0, QStringLiteral("not a number"));
    EXPECT_THROW(missingValue.execute(), FbError);
    missingValue.setInt(0, 1);
    missingValue.execute();
    // The value now converts, but TIPOS is empty in this test, so no row matches.
    EXPECT_FALSE(missingValue.fetch());
}
