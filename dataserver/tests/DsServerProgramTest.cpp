// The dataserver program as a whole: first run, authentication, passwords, notices before
// login, the listening rule, the log and a clean stop.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "CfgMessages.h"
#include "DsTestSupport.h"
#include "ErrMessages.h"
#include "TXData.h"

namespace {

// A first start on an empty folder must write a settings file that group and other users cannot
// read, with one default configuration. That configuration accepts an empty password and reports
// version 0.0.0 with invalid unset.
TEST(DsServerProgramTest, AFreshRunCreatesItsSettingsAndAnEmptyDatabase) {
    DsServerProcess server;
    ASSERT_TRUE(server.isListening());
    QSettings ini(server.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Configuration.ZOVOZAVAZIZ/Database")).toString(),
              QStringLiteral("zovozavaziz.fdb"));
    // Only the group and other read bits are masked, so the owner's rights do not affect the
    // result, and both must be clear.
    EXPECT_EQ(QFile::permissions(server.settingsFile()) & (QFile::ReadOther | QFile::ReadGroup), 0);

    DsTestClient client(server.port());
    ASSERT_TRUE(client.check(QString()));
    EXPECT_TRUE(QFile::exists(server.folder() + QStringLiteral("/zovozavaziz.fdb")));
    std::optional<TXVersion> version;
    // The handler is set before the request so a fast reply cannot be missed; it fills the
    // optional by reference, and waitFor polls that optional.
    client.client.OnCFGVersion = [&](TXDataClient*, const QString&, const TXVersion& v) {
        version = v;
    };
    client.client.requestVersion(QString());
    ASSERT_TRUE(DsTestClient::waitFor([&] { return version.has_value(); }));
    EXPECT_FALSE(version->invalid);
    EXPECT_EQ(version->toString(), QStringLiteral("0.0.0"));
}

TEST(DsServerProgramTest, ConfigurationPasswordsAreCheckedAndStoredAsHashes) {
    // The prepare step runs on the folder before the server starts, so the server reads a password
    // already set by the setup run. That run takes the password on standard input, ending in a
    // newline.
    DsServerProcess server({}, [](const QString& folder) {
        DsServerProcess::runSetup(folder,
                                  {QStringLiteral("--set-password"), QStringLiteral("zovozavaziz")},
                                  "segredo 1\n");
    });
    ASSERT_TRUE(server.isListening());
    const QString ini = [&] {
        QFile f(server.settingsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }();
    // The raw file text is read, not QSettings, so the check is on what is on disk: a hash marker
    // is there and no part of the password is.
    EXPECT_TRUE(ini.contains(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(ini.contains(QStringLiteral("segredo")));

    struct Case {
        const char* password;
        const char* cfg;
        bool accepted;
    };
    // Only the exact password on the right configuration is accepted; a wrong one, an empty one,
    // and the right one on an unknown configuration all fail. Each case opens a new connection, so
    // an earlier check cannot carry over.
    for (const Case& c :
         {Case{"segredo 1", "ZOVOZAVAZIZ", true}, Case{"segredo 2", "ZOVOZAVAZIZ", false},
          Case{"", "ZOVOZAVAZIZ", false}, Case{"segredo 1", "OUTRA", false}}) {
        SCOPED_TRACE(c.password);
        DsTestClient client(server.port());
        EXPECT_EQ(client.check(QString::fromLatin1(c.password), QString::fromLatin1(c.cfg)),
                  c.accepted);
    }
    // Refusals are logged with their reason, but the log never holds a typed password.
    EXPECT_FALSE(server.logText().contains(QStringLiteral("segredo")));
    EXPECT_TRUE(server.logText().contains(QStringLiteral("wrong password")));
}

TEST(DsServerProgramTest, RequestsBeforeCheckAreAnsweredMustBeLogged) {
    DsServerProcess server;
    ASSERT_TRUE(server.isListening());
    DsTestClient client(server.port());
    std::optional<bool> locked;
    client.client.OnLockResult = [&](TXDataClient*, const QString&, const QString&, bool ok) {
        locked = ok;
    };
    client.client.lockCFG(QString());
    client.client.requestVersion(QString());
    TXSQLSession* session =
        client.client.createSession(QStringLiteral("op"), QString(), {}, nullptr);
    // Each of the three requests gets its own notice, so waiting for three means every request was
    // refused. None took effect: the lock handler stays silent and the session keeps ssid -1.
    ASSERT_TRUE(DsTestClient::waitFor([&] { return client.notices.size() >= 3; }));
    for (const QString& notice : client.notices)
        EXPECT_EQ(notice, QStringLiteral("MUSTBELOGGED:ZOVOZAVAZIZ"));
    EXPECT_FALSE(locked.has_value());
    EXPECT_EQ(session->ssid(), -1);
    // After the check the same requests work.
    ASSERT_TRUE(client.check(QString()));
    client.client.lockCFG(QString());
    ASSERT_TRUE(DsTestClient::waitFor([&] { return locked.has_value(); }));
    EXPECT_TRUE(*locked);
}

TEST(DsServerProgramTest, RefusesToListenBeyondLoopbackWithoutPasswords) {
    DsServerProcess server;
    ASSERT_TRUE(server.terminate());
    QString output;
    EXPECT_EQ(
        server.runOnce({QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")}, {}, &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("has no password"))) << output.toStdString();
}

TEST(DsServerProgramTest, StopsCleanlyOnSigtermRollingBackOpenTransactions) {
    DsServerProcess server;
    ASSERT_TRUE(server.isListening());
    {
        DsTestClient client(server.port());
        ASSERT_TRUE(client.check(QString()));
        TXSQLSession* session = client.createSession();
        ASSERT_EQ(
            client.command(*session, QStringLiteral("CREATE TABLE T (ID INTEGER)")).back().state,
            ssCommandDone);
        session->startTransaction();
        ASSERT_EQ(client.command(*session, QStringLiteral("INSERT INTO T VALUES (1)")).back().state,
                  ssCommandDone);
        // The server is stopped while this client still holds an uncommitted insert; terminate
        // must still see a normal exit with code 0.
        EXPECT_TRUE(server.terminate());
    }
    EXPECT_TRUE(server.logText().contains(QStringLiteral("server shutdown")));
    // The row was never committed.
    DsServerProcess again({}, {}, server.folder());
    ASSERT_TRUE(again.isListening());
    DsTestClient client(again.port());
    ASSERT_TRUE(client.check(QString()));
    TXSQLSession* session = client.createSession();
    TXSQL* rows = client.select(*session, QStringLiteral("SELECT ID FROM T"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->recordCount(), 0);
}

}  // namespace

namespace {

TEST(DsServerProgramTest, BacksUpAConfigurationWhileTheServerRuns) {
    DsServerProcess server;
    ASSERT_TRUE(server.isListening());
    {
        DsTestClient client(server.port());
        ASSERT_TRUE(client.check(QString()));
        TXSQLSession* session = client.createSession();
        ASSERT_EQ(client.command(*session, QStringLiteral("CREATE TABLE GUARDADO (ID INTEGER)"))
                      .back()
                      .state,
                  ssCommandDone);
    }
    const QString file = server.folder() + QStringLiteral("/copia.fbk");
    QString output;
    // The backup runs as a separate process while the first server keeps serving. Success means
    // exit code 0 and a file holding the table name created above.
    EXPECT_EQ(server.runOnce({QStringLiteral("--backup"), QStringLiteral("ZOVOZAVAZIZ"), file}, {},
                             &output),
              0)
        << output.toStdString();
    QFile backup(file);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_TRUE(backup.readAll().contains("GUARDADO"));
    // An unknown configuration name fails with exit code 1, and its message lands in the same
    // output variable.
    EXPECT_EQ(
        server.runOnce({QStringLiteral("--backup"), QStringLiteral("NADA"), file}, {}, &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("Unknown configuration"))) << output.toStdString();
    // The server goes on serving.
    DsTestClient client(server.port());
    EXPECT_TRUE(client.check(QString()));
}

}  // namespace
