// A configuration on a Firebird server: the test starts its own server (/usr/sbin/firebird
// as a plain process with a private root folder: configuration, security database with a
// user of its own, lock folder and a free port), and the dataserver program reaches the
// database over the network with that user's password.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "DsTestSupport.h"

namespace {

const QString kEngineRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kSecurityTemplate = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

// A Firebird server of the test's own.
class FirebirdServer {
public:
    FirebirdServer() {
        for (const QString& needed : {kServer, kIsql, kSecurityTemplate})
            if (!QFile::exists(needed)) {
                missing_ = needed;
                return;
            }
        const QString root = root_.path();
        for (const char* entry : {"plugins", "firebird.msg", "UDF"})
            QFile::link(kEngineRoot + QLatin1Char('/') + QLatin1String(entry),
                        root + QLatin1Char('/') + QLatin1String(entry));
        // The character sets: the module's configuration names it relative to the root.
        QDir(root).mkpath(QStringLiteral("intl"));
        for (const char* entry : {"intl/libfbintl.so", "intl/fbintl.conf"})
            QFile::copy(kEngineRoot + QLatin1Char('/') + QLatin1String(entry),
                        root + QLatin1Char('/') + QLatin1String(entry));
        QFile::copy(kEngineRoot + QStringLiteral("/plugins.conf"),
                    root + QStringLiteral("/plugins.conf"));
        QFile::copy(kSecurityTemplate, root + QStringLiteral("/security3.fdb"));
        QFile::setPermissions(root + QStringLiteral("/security3.fdb"),
                              QFile::ReadOwner | QFile::WriteOwner);
        QDir(root).mkpath(QStringLiteral("lock"));
        port_ = freePort();
        write(QStringLiteral("firebird.conf"),
              QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                             "ServerMode = Super\nSecurityDatabase = %2/security3.fdb\n"
                             "AuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\n")
                  .arg(port_)
                  .arg(root));
        write(QStringLiteral("databases.conf"),
              QStringLiteral("security.db = %1/security3.fdb\n").arg(root));
        // The user, created in the security database before the server holds it.
        if (!isql(root + QStringLiteral("/security3.fdb"),
                  "CREATE USER QAL PASSWORD 'qal-pw' USING PLUGIN Srp; GRANT CREATE DATABASE TO "
                  "USER QAL; "
                  "COMMIT;")) {
            missing_ = QStringLiteral("a user in the security database");
            return;
        }
        server_.setProcessEnvironment(environment());
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(kServer, {});
        if (!DsTestClient::waitFor([&] { return accepts(); }, 20000)) {
            missing_ =
                QStringLiteral("a running server: ") + QString::fromLocal8Bit(server_.readAll());
            return;
        }
        if (!isql({}, QStringLiteral("CREATE DATABASE '%1' USER 'QAL' PASSWORD 'qal-pw' DEFAULT "
                                     "CHARACTER SET WIN1252;")
                          .arg(location())
                          .toLatin1()))
            missing_ = QStringLiteral("a database created through the server");
    }
    ~FirebirdServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(10000)) server_.kill();
            server_.waitForFinished(5000);
        }
    }
    // Empty when the server runs; else what is missing.
    const QString& missing() const { return missing_; }
    QString location() const {
        return QStringLiteral("127.0.0.1/%1:%2/data.fdb").arg(port_).arg(root_.path());
    }

private:
    static quint16 freePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), root_.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), root_.path() + QStringLiteral("/lock"));
        env.insert(QStringLiteral("FIREBIRD_TMP"), root_.path());
        return env;
    }
    void write(const QString& name, const QString& text) const {
        QFile file(root_.path() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toLatin1());
    }
    bool accepts() const {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        return socket.waitForConnected(200);
    }
    // Runs isql (embedded on database when given, else with no database) with the script.
    bool isql(const QString& database, const QByteArray& script) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{QStringLiteral("-q"), QStringLiteral("-bail")};
        if (!database.isEmpty())
            args << QStringLiteral("-user") << QStringLiteral("SYSDBA") << database;
        process.start(kIsql, args);
        process.write(script);
        process.closeWriteChannel();
        return process.waitForFinished(30000) && process.exitCode() == 0 &&
               !process.readAll().contains("Statement failed");
    }

    QTemporaryDir root_;
    QProcess server_;
    quint16 port_ = 0;
    QString missing_;
};

TEST(DsFirebirdServerTest, ASessionRunsOnADatabaseOfAFirebirdServer) {
    FirebirdServer firebird;
    if (!firebird.missing().isEmpty())
        GTEST_SKIP() << "no Firebird server here: " << firebird.missing().toStdString();

    DsServerProcess server({}, [&](const QString& folder) {
        QFile ini(folder + QStringLiteral("/dataserver.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Configuration.ZOVOZAVAZIZ]\nDatabase=%1\nDatabaseUser="
                                 "QAL\nDatabasePassword=qal-pw\n")
                      .arg(firebird.location())
                      .toLatin1());
    });
    ASSERT_TRUE(server.isListening());
    DsTestClient client(server.port());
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
    session->startTransaction();
    for (int id : {1, 2})
        ASSERT_EQ(client
                      .command(*session, QStringLiteral("INSERT INTO CULTURA VALUES (:ID, :NOME)"),
                               [id](TXSQL& sql) {
                                   sql.setParamInteger(QStringLiteral("ID"), id);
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
    EXPECT_EQ(rows->valueAt(0, QStringLiteral("QUEM")).toString().trimmed(), QStringLiteral("QAL"));
    // Sequences number above the table's keys on the server too.
    session->requestSequence(QStringLiteral("s"), QStringLiteral("CULTURA"), QStringLiteral("ID"),
                             3);
    ASSERT_TRUE(client.waitForEvent(ssSequence, QStringLiteral("s")));
    EXPECT_EQ(client.events.back().value, 3);
}

}  // namespace
