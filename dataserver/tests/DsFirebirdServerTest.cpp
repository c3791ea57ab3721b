// A configuration on a Firebird server: the test starts its own server (FbTestServer) and
// creates a database on it, and the dataserver program reaches the database over the
// network with the server user's password.
#include <gtest/gtest.h>

#include <QFile>

#include "DsTestSupport.h"
#include "FbTestServer.h"

namespace {

TEST(DsFirebirdServerTest, ASessionRunsOnADatabaseOfAFirebirdServer) {
    FbTestServer firebird;
    // Where the fixture cannot run a Firebird server, the test is skipped rather than failed.
    if (!firebird.missing().isEmpty())
        GTEST_SKIP() << "no Firebird server here: " << firebird.missing().toStdString();
    const FbConnectParams database = firebird.createDatabase(QStringLiteral("data.fdb"));

    // The callback writes dataserver.ini into the folder it is given, with only a configuration
    // section that points at the network database and its user and password.
    DsServerProcess server({}, [&](const QString& folder) {
        QFile ini(folder + QStringLiteral("/dataserver.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Configuration.ZOVOZAVAZIZ]\nDatabase=%1\nDatabaseUser=%2\n"
                                 "DatabasePassword=%3\n")
                      .arg(database.location, database.user, database.password)
                      .toLatin1());
    });
    ASSERT_TRUE(server.isListening());
    DsTestClient client(server.port());
    // On failure the server's log is printed, to show why the check was refused.
    ASSERT_TRUE(client.check(QString())) << server.logText().toStdString();
    TXSQLSession* session = client.createSession();
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(
        client
            .command(
                *session,
                QStringLiteral(
                    "CREATE TABLE CULTURA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))"))
            .back()
            .state,
        ssCommandDone);
    // Both inserts run in one transaction, and the commit below, tagged "fim", makes them visible
    // to the select.
    session->startTransaction();
    for (int id : {1, 2})
        ASSERT_EQ(client
                      .command(*session, QStringLiteral("INSERT INTO CULTURA VALUES (:ID, :NOME)"),
                               [id](TXSQL& sql) {
                                   sql.setParamInteger(QStringLiteral("ID"), id);
                                   // The "ª" character checks that non-ASCII text survives the
                                   // trip to the server and back.
                                   sql.setParamString(QStringLiteral("NOME"),
                                                      QString::fromUtf8("Soja %1ª").arg(id));
                               })
                      .back()
                      .state,
                  ssCommandDone);
    session->commit(QStringLiteral("fim"));
    ASSERT_TRUE(client.waitForEvent(ssCommandDone, QStringLiteral("fim")));
    TXSQL* rows = client.select(
        *session, QStringLiteral("SELECT NOME, CURRENT_USER AS QUEM FROM CULTURA ORDER BY ID"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->valueAt(1, QStringLiteral("NOME")).toString(), QString::fromUtf8("Soja 2ª"));
    // CURRENT_USER shows which user the session attached as; it is trimmed of padding before the
    // comparison with QAL.
    EXPECT_EQ(rows->valueAt(0, QStringLiteral("QUEM")).toString().trimmed(), QStringLiteral("QAL"));
    // Sequences number above the table's keys on the server too.
    session->requestSequence(QStringLiteral("s"), QStringLiteral("CULTURA"), QStringLiteral("ID"),
                             3);
    ASSERT_TRUE(client.waitForEvent(ssSequence, QStringLiteral("s")));
    // The table holds keys 1 and 2, so a block of three asked for on this table starts at 3.
    EXPECT_EQ(client.events.back().value, 3);
}

}  // namespace
