/*
 * Runs a private Firebird server for tests. The constructor calls prepareRoot, which checks the
 * required programs and files and builds a root folder from links, copies and written
 * configuration files. It picks a free port and adds a user to a copy of the security database
 * through isql. The server process then starts with an environment aimed at that root, and the
 * constructor polls until the port accepts connections. Any failure is recorded in missing_
 * instead of thrown. stop, which the destructor also calls, ends the process and removes the root
 * folder.
 */
#include "FbTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "FbAttachment.h"

namespace {

// Fixed paths of the installed engine; prepareRoot reports the first missing one among the server,
// isql and the security template.
const QString kEngineRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kSecurityTemplate = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
constexpr int kStartTimeoutMs = 20000;

// Listening on port 0 lets the system choose a free port. The probe closes when it goes out of
// scope, releasing the port for the server to bind.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

FbTestServer::FbTestServer(const Options& options) {
    missing_ = prepareRoot(options);
    // The root is incomplete, so no server is started and missing_ already names the cause.
    if (!missing_.isEmpty()) return;
    server_.setProcessEnvironment(environment());
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(kServer, {});
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Polls every 50 ms for up to 20 seconds. If the server exits or the time runs out, its merged
    // output is kept in missing_ to explain why.
    while (!accepts()) {
        if (deadline.hasExpired() || server_.state() == QProcess::NotRunning) {
            missing_ =
                QStringLiteral("a running server: ") + QString::fromLocal8Bit(server_.readAll());
            return;
        }
        QThread::msleep(50);
    }
}

FbTestServer::~FbTestServer() {
    stop();
}

void FbTestServer::stop() {
    // Asks the server to terminate, waits up to 10 seconds, then kills it and waits up to 5 more.
    // The root folder is removed even when no server ran.
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(10000)) server_.kill();
        server_.waitForFinished(5000);
    }
    root_.remove();
}

QString FbTestServer::prepareRoot(const Options& options) {
    for (const QString& needed : {kServer, kIsql, kSecurityTemplate})
        if (!QFile::exists(needed)) return needed;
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
    // The copied security database is limited to owner read and write.
    QFile::setPermissions(root + QStringLiteral("/security3.fdb"),
                          QFile::ReadOwner | QFile::WriteOwner);
    QDir(root).mkpath(QStringLiteral("lock"));
    // The port must be chosen before firebird.conf is written, since the file names it.
    port_ = freePort();
    write(
        QStringLiteral("firebird.conf"),
        QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                       "ServerMode = Super\nSecurityDatabase = %2/security3.fdb\n"
                       "AuthServer = Srp\nUserManager = Srp\nWireCrypt = %3\n")
            .arg(port_)
            .arg(root, options.wireCrypt ? QStringLiteral("Enabled") : QStringLiteral("Disabled")));
    write(QStringLiteral("databases.conf"),
          QStringLiteral("security.db = %1/security3.fdb\n").arg(root));
    // The user, created in the security database before the server holds it.
    const QByteArray createUser = QStringLiteral(
                                      "CREATE USER %1 PASSWORD '%2' USING PLUGIN Srp; "
                                      "GRANT CREATE DATABASE TO USER %1; COMMIT;")
                                      .arg(kUser, kPassword)
                                      .toLatin1();
    // The user is added by running isql on the security database while no server holds it yet.
    if (!runOnSecurityDatabase(createUser))
        return QStringLiteral("a user in the security database");
    return {};
}

QProcessEnvironment FbTestServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD, FIREBIRD_LOCK and FIREBIRD_TMP point at the root, so the server and isql read this
    // root's configuration and keep their lock files inside it.
    env.insert(QStringLiteral("FIREBIRD"), root_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root_.path() + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root_.path());
    return env;
}

void FbTestServer::write(const QString& name, const QString& text) const {
    QFile file(root_.path() + QLatin1Char('/') + name);
    // A file that cannot be opened is skipped without notice, and the text is written as Latin-1.
    if (file.open(QIODevice::WriteOnly)) file.write(text.toLatin1());
}

bool FbTestServer::accepts() const {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    // Each probe waits at most 200 ms for the connection.
    return socket.waitForConnected(200);
}

bool FbTestServer::runOnSecurityDatabase(const QByteArray& script) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With -bail, isql stops at the first failing statement. The script goes in through stdin,
    // which is then closed so isql ends.
    process.start(kIsql,
                  {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                   QStringLiteral("SYSDBA"), root_.path() + QStringLiteral("/security3.fdb")});
    process.write(script);
    process.closeWriteChannel();
    // Success needs all three: an exit within 30 seconds, exit code 0, and no "Statement failed"
    // in the merged output.
    return process.waitForFinished(30000) && process.exitCode() == 0 &&
           !process.readAll().contains("Statement failed");
}

QString FbTestServer::location(const QString& fileName) const {
    return QStringLiteral("127.0.0.1/%1:%2/%3").arg(port_).arg(root_.path(), fileName);
}

FbConnectParams FbTestServer::database(const QString& fileName) const {
    FbConnectParams params;
    params.location = location(fileName);
    params.user = kUser;
    params.password = kPassword;
    return params;
}

FbConnectParams FbTestServer::createDatabase(const QString& fileName, bool forcedWrites) const {
    FbConnectParams params = database(fileName);
    params.forcedWrites = forcedWrites;
    // The creating attachment closes on return, so only the parameters are handed back.
    FbAttachment created(params, FbAttachment::Mode::Create);
    return params;
}
