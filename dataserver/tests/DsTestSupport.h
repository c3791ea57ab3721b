#pragma once
// Test helpers: the real dataserver program on a fresh data folder and a free loopback
// port, and a client made of the real client classes (TXTCPClientPack, TXDataClient,
// TXSQLSession) with waits for the outcomes.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "TXDataClient.h"
#include "TXSQL.h"
#include "TXSQLSession.h"
#include "TXTCPClientPack.h"

// The dataserver executable running on a temporary data folder.
class DsServerProcess {
public:
    // Starts "dataserver --data DIR --listen 127.0.0.1:0 extra..." and waits until it
    // listens; prepare runs first, on the fresh folder (to write settings, say).
    // With folder, the server runs on that existing folder (not removed afterwards).
    explicit DsServerProcess(const QStringList& extra = {},
                             const std::function<void(const QString& folder)>& prepare = {},
                             const QString& folder = {});
    ~DsServerProcess();

    bool isListening() const { return port_ != 0; }
    quint16 port() const { return port_; }
    QString folder() const { return folder_; }
    QString settingsFile() const;
    QString logText() const;
    // Sends SIGTERM and waits for the exit; true when it exited with code 0.
    bool terminate();
    // Kills the server at once (a crash as its clients see it).
    void kill();
    // Runs the program once with args on the same folder, stdin given; returns the code.
    int runOnce(const QStringList& args, const QByteArray& input = {},
                QString* output = nullptr) const {
        return runSetup(folder_, args, input, output);
    }
    // Runs the program once with "--data folder args..."; returns the exit code.
    static int runSetup(const QString& folder, const QStringList& args,
                        const QByteArray& input = {}, QString* output = nullptr);

    static QString executable();

private:
    QTemporaryDir dir_;
    QString folder_;
    QProcess process_;
    quint16 port_ = 0;
};

// One client of the real classes, connected to a server.
class DsTestClient {
public:
    struct Event {
        TXSQLSessionState state;
        QString id;
        QString error;
        qint64 value = 0;
        qint32 count = 0;
    };

    explicit DsTestClient(quint16 port);
    ~DsTestClient();

    bool isConnected() const { return pack.isActive() && pack.clientID() != 0; }
    // "CHECK"; true when accepted. Notices received meanwhile land in notices.
    bool check(const QString& password, const QString& cfg = QStringLiteral("ZOVOZAVAZIZ"));
    // A ready session, or nullptr.
    TXSQLSession* createSession(const QString& op = QStringLiteral("test"));

    // Connects a client of its own to the server at port (default configuration, empty
    // password) and runs the statements one after another as commands: the first failure as
    // "<sql>: <error>", empty when every one succeeded. For preparing a test database.
    static QString runAll(quint16 port, const QStringList& statements);
    // Sends the session's current statement (text set here) and waits for its outcome.
    // The returned events are those of this statement id (SQL errors, command done, ...).
    std::vector<Event> command(TXSQLSession& session, const QString& sql,
                               const std::function<void(TXSQL&)>& params = {});
    // Runs a select and waits until its rows are complete or it failed; the statement
    // (with its rows) or nullptr, and the errors in errors.
    TXSQL* select(TXSQLSession& session, const QString& sql, QStringList* errors = nullptr,
                  const std::function<void(TXSQL&)>& params = {});
    // Waits until an event with state arrives for id (any id when empty).
    bool waitForEvent(TXSQLSessionState state, const QString& id = {}, int timeoutMs = 20000);

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

    TXTCPClientPack pack;
    TXDataClient client;
    std::vector<Event> events;
    QStringList notices;  // ERR notices, as "NAME:first text"
    QString lastCheckCfg;

private:
    QTemporaryDir logFolder_;
    int nextId_ = 0;
};
