// Sessions, selects, commands and transactions against the real dataserver program on a
// fresh embedded database, driven by the real client classes.
#include <gtest/gtest.h>

#include "DsTestSupport.h"
#include "XDateTime.h"

namespace {

// One server process serves the whole suite. It is built once with two tables, one filled with
// 100,000 numbered rows, and each test opens its own client and session on it. Rows written by one
// test remain for the next, so each test uses its own ID range.
class DsSqlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new DsServerProcess;
        ASSERT_TRUE(server->isListening());
        // runAll returns an empty string when every statement succeeded, or else the failing
        // statement with its error, so a failed comparison shows the reason.
        ASSERT_EQ(
            DsTestClient::runAll(
                server->port(),
                {"CREATE TABLE PESSOA (ID NUMERIC(9) NOT NULL PRIMARY KEY, "
                 "NOME VARCHAR(60) CHARACTER SET WIN1252, SALDO NUMERIC(15,2), "
                 "TAXA NUMERIC(15,6), PESO DOUBLE PRECISION, NASC DATE, CRIADO TIMESTAMP, "
                 "OBS BLOB SUB_TYPE 1 CHARACTER SET WIN1252, FOTO BLOB SUB_TYPE 0, "
                 "CONSTRAINT UK_PESSOA_NOME UNIQUE (NOME))",
                 "CREATE TABLE NUMEROS (N INTEGER NOT NULL CONSTRAINT PK_NUMEROS PRIMARY KEY, "
                 "TXT VARCHAR(20))",
                 // 100,000 rows, inserted by the server itself.
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                 "WHILE (I <= 100000) DO BEGIN "
                 "INSERT INTO NUMEROS VALUES (:I, 'n' || :I); I = I + 1; END END"}),
            QString());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // A new client per test starts with an empty events list, and the fetch counts below rely on
    // that.
    void SetUp() override {
        client = std::make_unique<DsTestClient>(server->port());
        ASSERT_TRUE(client->check(QString()));
        session = client->createSession();
        ASSERT_NE(session, nullptr);
    }

    // Appends the condition to a count over PESSOA and returns -1 on a failed select, so a failure
    // cannot pass for a count of 0.
    qint64 countOf(const QString& where) {
        TXSQL* sql = client->select(
            *session, QStringLiteral("SELECT COUNT(*) AS N FROM PESSOA WHERE ") + where);
        return sql ? sql->valueAt(0, QStringLiteral("N")).toInt64() : -1;
    }

    static DsServerProcess* server;
    std::unique_ptr<DsTestClient> client;
    TXSQLSession* session = nullptr;
};

DsServerProcess* DsSqlTest::server = nullptr;

TEST_F(DsSqlTest, SelectsDeliverTheCountedRowsInBlocks) {
    // The count is taken without the outermost ordering; limits, unions, plans and texts
    // that only look like clauses must not change it.
    struct Case {
        const char* sql;
        int rows;
        int lastN;
    };
    // ROWS 5 in descending order gives 100000 down to 99996. FIRST 10 SKIP 5 passes over those
    // five and ends at 99986. OFFSET 99990 leaves only rows 99991 to 100000, 10 of the 20 asked
    // for. The union gives 3 plus 2 rows ending at 1, and the inner ROWS 2 keeps 99999 and 100000.
    for (const Case& c :
         {Case{"SELECT N, TXT FROM NUMEROS WHERE N < 0", 0, 0},
          Case{"SELECT N, TXT FROM NUMEROS WHERE N = 77", 1, 77},
          Case{"SELECT N, TXT FROM NUMEROS ORDER BY N", 100000, 100000},
          Case{"SELECT N, TXT FROM NUMEROS ORDER BY N DESC ROWS 5", 5, 99996},
          Case{"SELECT FIRST 10 SKIP 5 N, TXT FROM NUMEROS ORDER BY N DESC", 10, 99986},
          Case{"SELECT N, TXT FROM NUMEROS ORDER BY N OFFSET 99990 ROWS FETCH NEXT 20 ROWS ONLY",
               10, 100000},
          Case{"SELECT N, TXT FROM NUMEROS WHERE N <= 3 UNION ALL SELECT N, TXT FROM NUMEROS "
               "WHERE N <= 2 ORDER BY 1 DESC",
               5, 1},
          Case{"SELECT N, TXT FROM NUMEROS WHERE N <= 4 PLAN (NUMEROS ORDER PK_NUMEROS) "
               "ORDER BY N",
               4, 4},
          Case{"SELECT N, 'ORDER BY N ROWS 1' AS TXT FROM NUMEROS WHERE N <= 3 -- ORDER BY\n"
               "ORDER BY N /* ROWS 1 */",
               3, 3},
          Case{"SELECT N, TXT FROM (SELECT N, TXT FROM NUMEROS ORDER BY N DESC ROWS 2) ORDER BY N",
               2, 100000},
          // not wrappable as a derived table (repeated column names): counted by reading
          Case{"SELECT N, N FROM NUMEROS WHERE N <= 3", 3, 3}}) {
        SCOPED_TRACE(c.sql);
        TXSQL* sql = client->select(*session, QString::fromLatin1(c.sql));
        ASSERT_NE(sql, nullptr);
        // Once the select is done, the counted rows and the loaded rows must agree, so no row is
        // lost or repeated across blocks.
        EXPECT_TRUE(sql->isComplete());
        ASSERT_EQ(sql->recordCount(), c.rows);
        ASSERT_EQ(sql->loadedCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(sql->valueAt(c.rows - 1, QStringLiteral("N")).toInt64(), c.lastN);
            // Every query starts with the INTEGER column N, so the first field type is the same
            // whatever shape the query has.
            EXPECT_EQ(sql->structure().field(0).type(), sftInteger);
        }
        session->freeSQL(sql);
    }
    // 100,000 rows arrive in many blocks, not in one.
    int fetches = 0;
    // events holds every state change since SetUp, so this sums the fetch blocks of all eleven
    // selects, most of them from the full 100,000-row read.
    for (const auto& e : client->events) fetches += e.state == ssFetch ? 1 : 0;
    EXPECT_GT(fetches, 20);
}

TEST_F(DsSqlTest, AReadErrorIsAnsweredWhenItsBlockIsAskedFor) {
    // Row 4000 divides by zero: it lies in the second block, which the server reads ahead
    // while the client takes in the first. The count does not evaluate the column.
    const size_t before = client->events.size();
    QStringList errors;
    EXPECT_EQ(client->select(*session,
                             QStringLiteral("SELECT N, 1000000 / (N - 4000) AS Q FROM NUMEROS "
                                            "ORDER BY N"),
                             &errors),
              nullptr);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("zero"), Qt::CaseInsensitive))
        << errors[0].toStdString();
    int delivered = 0;
    for (size_t i = before; i < client->events.size(); ++i)
        if (client->events[i].state == ssFetch) delivered += client->events[i].count;
    // Exactly 2000 rows reach the client: the first block arrives whole, and the error takes the
    // place of the block holding row 4000.
    EXPECT_EQ(delivered, 2000);
    // The session goes on.
    TXSQL* after = client->select(*session, QStringLiteral("SELECT N FROM NUMEROS WHERE N = 5"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->recordCount(), 1);
}

TEST_F(DsSqlTest, ParametersOfEveryTypeRoundTripAndFieldTypesAreMapped) {
    // Values cover a leap-day timestamp and text with accented letters and the euro sign, all
    // present in WIN1252. The bytes include 0x00 and 0xFF, with the length given so the leading
    // zero byte is kept.
    const QDateTime created(QDate(2024, 2, 29), QTime(13, 45, 7));
    const QString name = QString::fromUtf8("João Ção €");
    const QByteArray photo("\x00\x01\xfe\xff", 4);
    const auto insert = client->command(
        *session,
        QStringLiteral("INSERT INTO PESSOA (ID, NOME, SALDO, TAXA, PESO, NASC, CRIADO, OBS, FOTO) "
                       "VALUES (:ID, :NOME, :SALDO, :TAXA, :PESO, :NASC, :CRIADO, :OBS, :FOTO)"),
        [&](TXSQL& sql) {
            sql.setParamInteger(QStringLiteral("ID"), 1);
            sql.setParamString(QStringLiteral("NOME"), name);
            // The currency is passed already scaled and read back scaled, so no conversion lies
            // between write and read.
            sql.setParamCurrency(QStringLiteral("SALDO"), XVariant::fromCurrencyScaled(-1234500));
            sql.setParamFloat(QStringLiteral("TAXA"), 0.125);
            sql.setParamFloat(QStringLiteral("PESO"), 72.5);
            sql.setParamDateTime(QStringLiteral("NASC"),
                                 QDateTime(QDate(1980, 1, 31), QTime(0, 0)));
            sql.setParamDateTime(QStringLiteral("CRIADO"), created);
            sql.setParamString(QStringLiteral("OBS"), QStringLiteral("texto longo"));
            sql.setParamBlob(QStringLiteral("FOTO"), photo);
        });
    ASSERT_EQ(insert.size(), 1u);
    ASSERT_EQ(insert[0].state, ssCommandDone) << insert[0].error.toStdString();

    TXSQL* sql = client->select(
        *session, QStringLiteral("SELECT * FROM PESSOA WHERE ID = :orbwkey_ID"), nullptr,
        [](TXSQL& s) { s.setParamInteger(QStringLiteral("orbwkey_ID"), 1); });
    ASSERT_NE(sql, nullptr);
    ASSERT_EQ(sql->recordCount(), 1);
    const TXSQLStruct& st = sql->structure();
    const std::vector<std::pair<const char*, TXSQLStructDataType>> types = {
        {"ID", sftInteger},      {"NOME", sftString}, {"SALDO", sftCurrency},
        {"TAXA", sftFloat},      {"PESO", sftFloat},  {"NASC", sftDateTime},
        {"CRIADO", sftDateTime}, {"OBS", sftString},  {"FOTO", sftBlob}};
    // NUMERIC(15,2) maps to currency, while NUMERIC(15,6) and DOUBLE PRECISION map to float. DATE
    // and TIMESTAMP map to date-time, the text blob to string and the binary blob to blob.
    for (const auto& [field, type] : types)
        EXPECT_EQ(st.field(st.fieldIndex(QString::fromLatin1(field))).type(), type) << field;
    // The string field size follows the VARCHAR(60) declaration.
    EXPECT_EQ(st.field(st.fieldIndex(QStringLiteral("NOME"))).size(), 60);
    EXPECT_EQ(sql->valueAt(0, QStringLiteral("NOME")).toString(), name);
    EXPECT_EQ(sql->valueAt(0, QStringLiteral("SALDO")).toCurrencyScaled(), -1234500);
    EXPECT_DOUBLE_EQ(sql->valueAt(0, QStringLiteral("TAXA")).toDouble(), 0.125);
    EXPECT_EQ(sql->valueAt(0, QStringLiteral("CRIADO")).toDateTime(), created);
    EXPECT_EQ(sql->valueAt(0, QStringLiteral("OBS")).toString(), QStringLiteral("texto longo"));
    EXPECT_EQ(sql->valueAt(0, QStringLiteral("FOTO")).toBytes(), photo);

    // A null parameter and a missing one.
    const auto nulls = client->command(
        *session, QStringLiteral("UPDATE PESSOA SET PESO = :PESO WHERE ID = 1"),
        [](TXSQL& s) { s.setParamInteger(QStringLiteral("PESO"), XVariant::null()); });
    ASSERT_EQ(nulls.size(), 1u);
    EXPECT_EQ(nulls[0].state, ssCommandDone);
    EXPECT_EQ(countOf(QStringLiteral("PESO IS NULL")), 1);
    // A placeholder that was never given a value fails as an SQL error whose text names it.
    const auto missing =
        client->command(*session, QStringLiteral("UPDATE PESSOA SET PESO = :OUTRO WHERE ID = 1"));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].state, ssSQLError);
    EXPECT_TRUE(missing[0].error.contains(QStringLiteral("OUTRO")));
}

TEST_F(DsSqlTest, TransactionsCommitAndRollBack) {
    // Names follow the pattern t<id>, so they stay distinct under the unique constraint on NOME.
    const auto insert = [&](int id) {
        return client->command(
            *session, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (:ID, :NOME)"),
            [id](TXSQL& s) {
                s.setParamInteger(QStringLiteral("ID"), id);
                s.setParamString(QStringLiteral("NOME"), QStringLiteral("t%1").arg(id));
            });
    };
    session->startTransaction();
    ASSERT_EQ(insert(101).back().state, ssCommandDone);
    ASSERT_EQ(insert(102).back().state, ssCommandDone);
    // Another client does not see uncommitted rows.
    {
        // The second connection lives in its own scope, reads before the commit, and closes before
        // the commit is sent.
        DsTestClient other(server->port());
        ASSERT_TRUE(other.check(QString()));
        TXSQLSession* s = other.createSession();
        TXSQL* sql =
            other.select(*s, QStringLiteral("SELECT ID FROM PESSOA WHERE ID IN (101, 102)"));
        ASSERT_NE(sql, nullptr);
        EXPECT_EQ(sql->recordCount(), 0);
    }
    // The commit carries the id commit1, and its ssCommandDone event with that id marks it
    // finished before counting.
    session->commit(QStringLiteral("commit1"));
    ASSERT_TRUE(client->waitForEvent(ssCommandDone, QStringLiteral("commit1")));
    EXPECT_EQ(countOf(QStringLiteral("ID IN (101, 102)")), 2);

    session->startTransaction();
    ASSERT_EQ(insert(103).back().state, ssCommandDone);
    // The rollback has no id and no wait; the next count on the same session finds no row 103.
    session->rollback();
    EXPECT_EQ(countOf(QStringLiteral("ID = 103")), 0);
}

TEST_F(DsSqlTest, AConstraintViolationInsideATransactionRollsItBack) {
    session->startTransaction();
    const auto first = client->command(
        *session, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (201, 'dup')"));
    ASSERT_EQ(first.back().state, ssCommandDone);
    const auto second = client->command(
        *session, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (202, 'dup')"));
    // Inside a transaction, a failure gives two events for the same command: the error naming the
    // unique constraint, then the ROLLBACK notice.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].state, ssSQLError);
    EXPECT_TRUE(second[0].error.contains(QStringLiteral("UK_PESSOA_NOME")))
        << second[0].error.toStdString();
    EXPECT_EQ(second[1].error, QStringLiteral("ROLLBACK"));
    // The rest of the failed unit of work does not run on its own, and its commit fails.
    const auto later = client->command(
        *session, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (203, 'x')"));
    // A later command gets only ROLLBACK, and the commit reports ssSQLError. Row 201, which had
    // succeeded, is gone too.
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].error, QStringLiteral("ROLLBACK"));
    session->commit(QStringLiteral("commit2"));
    ASSERT_TRUE(client->waitForEvent(ssSQLError, QStringLiteral("commit2")));
    EXPECT_EQ(countOf(QStringLiteral("ID BETWEEN 201 AND 203")), 0);

    // An error outside a transaction is reported alone.
    const auto alone = client->command(*session, QStringLiteral("INSERT INTO NADA VALUES (1)"));
    // After the failed commit there is no open transaction, so command waits its full second for a
    // ROLLBACK that never comes and returns one event.
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].state, ssSQLError);
    EXPECT_NE(alone[0].error, QStringLiteral("ROLLBACK"));
}

TEST_F(DsSqlTest, ASelectInsideATransactionKeepsItsRowsAfterTheCommit) {
    // The commit is sent once the field structure has arrived but before the select is done; all
    // 100,000 rows must still reach the client.
    session->startTransaction();
    const QString id = QStringLiteral("big");
    session->currentSQL().setSQL(QStringLiteral("SELECT N FROM NUMEROS ORDER BY N"));
    session->execSelect(id);
    ASSERT_TRUE(client->waitForEvent(ssFetchStruct, id));
    session->commit(QStringLiteral("c"));
    ASSERT_TRUE(client->waitForEvent(ssSelectDone, id));
    EXPECT_EQ(session->findSQL(id)->loadedCount(), 100000);
}

TEST_F(DsSqlTest, UnknownSessionsAndStatementsAreAnswered) {
    // A statement id that is not open.
    TXData body;
    // A fetch for the id nada, which was never opened, is sent raw and answered with ssSQLError
    // for that id.
    SessMessages::FetchRequest{
        {session->csid(), session->cfg(), session->ssid()}, QStringLiteral("nada"), true}
        .write(body);
    client->pack.sendPackData(0, SessMessages::kFetch, body, SessMessages::kService);
    ASSERT_TRUE(client->waitForEvent(ssSQLError, QStringLiteral("nada")));
    // A freed session.
    const qint32 ssid = session->ssid();
    session->freeSession();
    TXData stale;
    // The stale request uses csid 0 and the ssid of the freed session.
    SessMessages::CommandRequest{{0, QStringLiteral("ZOVOZAVAZIZ"), ssid}, QStringLiteral("x"), {}}
        .write(stale);
    bool unknown = false;
    // The pack's own handler and the client are detached, so the raw reply reaches only the
    // watcher, which sets unknown when it sees kUnknownSess.
    client->pack.OnPackReceive = nullptr;
    client->client.setTCPClientPack(nullptr);  // watch the raw replies
    TXTCPClientService watcher;
    watcher.setService(SessMessages::kService);
    watcher.setTCPClientPack(&client->pack);
    watcher.OnPackReceive = [&](TXCustomTCPClientService*, TXTCPPack& p) {
        unknown = unknown || p.command == SessMessages::kUnknownSess;
    };
    client->pack.sendPackData(0, SessMessages::kCommand, stale, SessMessages::kService);
    EXPECT_TRUE(DsTestClient::waitFor([&] { return unknown; }));
}

}  // namespace
