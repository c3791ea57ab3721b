/*
 * Runs the real dataserver executable and a real client for tests. DsServerProcess starts the
 * program with a loopback address on port 0 and reads the chosen port from its output; it can also
 * stop it, kill it or run it once for setup. DsTestClient records each session state change as an
 * Event in events. It makes asynchronous replies blocking by polling with waitFor, and reads each
 * request's results from the events recorded after that request, under a fresh id.
 */
#include "DsTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "Cp1252.h"
#include "TXData.h"

QString DsServerProcess::executable() {
    return QStringLiteral(DATASERVER_EXECUTABLE);
}

DsServerProcess::DsServerProcess(const QStringList& extra,
                                 const std::function<void(const QString&)>& prepare,
                                 const QString& folder)
    : folder_(folder.isEmpty() ? dir_.path() : folder) {
    // prepare runs before the program starts, so what it writes to the folder is what the server
    // reads at start.
    if (prepare) prepare(folder_);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(executable(),
                   QStringList{QStringLiteral("--data"), folder_, QStringLiteral("--listen"),
                               QStringLiteral("127.0.0.1:0")}
                       << extra);
    static const QRegularExpression listening(QStringLiteral("listening on [^\\n]*:(\\d+)"));
    QByteArray out;
    QDeadlineTimer deadline(30000);
    // The loop ends after 30 seconds, when the program exits, or on the first match; in the first
    // two cases port_ is left unchanged.
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(100);
        out += process_.readAllStandardOutput();
        const auto match = listening.match(QString::fromLatin1(out));
        if (match.hasMatch()) {
            port_ = quint16(match.captured(1).toUInt());
            break;
        }
    }
}

DsServerProcess::~DsServerProcess() {
    kill();
}

void DsServerProcess::kill() {
    // Returns at once if the process has already stopped, so the destructor does nothing after a
    // successful terminate.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

QString DsServerProcess::settingsFile() const {
    return folder_ + QStringLiteral("/dataserver.ini");
}

QString DsServerProcess::logText() const {
    QFile file(folder_ + QStringLiteral("/dataserver.log"));
    return file.open(QIODevice::ReadOnly) ? Cp1252::decode(file.readAll()) : QString();
}

bool DsServerProcess::terminate() {
    // Asks the program to stop instead of killing it; success needs a normal exit with code 0
    // within 30 seconds.
    process_.terminate();
    if (!process_.waitForFinished(30000)) return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

int DsServerProcess::runSetup(const QString& folder, const QStringList& args,
                              const QByteArray& input, QString* output) {
    QProcess once;
    once.setProcessChannelMode(QProcess::MergedChannels);
    once.start(executable(), QStringList{QStringLiteral("--data"), folder} << args);
    // The write channel is closed after the input, so the program reads it and then sees end of
    // input.
    once.write(input);
    once.closeWriteChannel();
    once.waitForFinished(60000);
    if (output) *output = QString::fromLocal8Bit(once.readAll());
    return once.exitStatus() == QProcess::NormalExit ? once.exitCode() : -1;
}

// ---- client

bool DsTestClient::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    // The condition is tested before the deadline, so a condition that holds at expiry still
    // counts. Between tests the event loop runs for up to 20 ms so replies get delivered.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

DsTestClient::DsTestClient(quint16 port) {
    pack.tcpLog().setFolder(logFolder_.path());
    pack.setIP(QStringLiteral("127.0.0.1"));
    pack.setPort(port);
    client.setTCPClientPack(&pack);
    client.setDefaultCFG(QStringLiteral("ZOVOZAVAZIZ"));
    // Each notice is recorded as the message, a colon and the first string of its body. If that
    // string cannot be read, the exception is dropped and the entry ends with the colon.
    client.OnErrorMessage = [this](TXDataClient*, const QString& msg, TXData& d) {
        QString first;
        try {
            first = d.getString();
        } catch (...) {
        }
        notices << msg + QLatin1Char(':') + first;
    };
    pack.activate(-1);
    // The wait result is ignored, so the constructor returns after 10 seconds even without a
    // connection.
    waitFor([this] { return isConnected(); }, 10000);
}

DsTestClient::~DsTestClient() {
    client.setTCPClientPack(nullptr);
    pack.deactivate();
}

bool DsTestClient::check(const QString& password, const QString& cfg) {
    std::optional<bool> result;
    // The handler captures locals by reference, so it is removed before returning. A new notice
    // also ends the wait, and the result is then false.
    client.OnAuthCheck = [&](TXDataClient*, const QString& scfg, bool ok, int) {
        lastCheckCfg = scfg;
        result = ok;
    };
    const qsizetype noticesBefore = notices.size();
    client.checkCFG(password, cfg);
    waitFor([&] { return result.has_value() || notices.size() > noticesBefore; });
    client.OnAuthCheck = nullptr;
    return result.value_or(false);
}

TXSQLSession* DsTestClient::createSession(const QString& op) {
    TXSQLSession* session = client.createSession(
        op, QString(),
        [this](TXSQLSession* s) {
            events.push_back(Event{s->state(), s->statementId(), s->errorText(), s->sequenceValue(),
                                   s->count()});
        },
        this);
    if (!waitFor([&] { return session->state() == ssReady || session->state() == ssCreateError; }))
        return nullptr;
    return session->state() == ssReady ? session : nullptr;
}

bool DsTestClient::waitForEvent(TXSQLSessionState state, const QString& id, int timeoutMs) {
    return waitFor(
        [&] {
            // Scans every recorded event, not only new ones, and an empty id matches any id.
            for (const Event& e : events)
                if (e.state == state && (id.isEmpty() || e.id == id)) return true;
            return false;
        },
        timeoutMs);
}

std::vector<DsTestClient::Event> DsTestClient::command(TXSQLSession& session, const QString& sql,
                                                       const std::function<void(TXSQL&)>& params) {
    // Ids count up per client (cmd0, cmd1, and so on) and share the counter with select, so each
    // request's events can be told apart.
    const QString id = QStringLiteral("cmd%1").arg(nextId_++);
    session.currentSQL().setSQL(sql);
    if (params) params(session.currentSQL());
    const size_t before = events.size();
    session.execCommand(id);
    const auto outcome = [&](TXSQLSessionState state) {
        for (size_t i = before; i < events.size(); ++i)
            if (events[i].id == id && events[i].state == state) return true;
        return false;
    };
    waitFor([&] { return outcome(ssCommandDone) || outcome(ssSQLError); });
    // A failure inside a transaction is followed by the "ROLLBACK" error.
    if (outcome(ssSQLError))
        waitFor(
            [&] {
                for (size_t i = before; i < events.size(); ++i)
                    if (events[i].id == id && events[i].error == QLatin1String("ROLLBACK"))
                        return true;
                return false;
            },
            1000);
    std::vector<Event> mine;
    for (size_t i = before; i < events.size(); ++i)
        if (events[i].id == id) mine.push_back(events[i]);
    return mine;
}

QString DsTestClient::runAll(quint16 port, const QStringList& statements) {
    DsTestClient setup(port);
    if (!setup.check(QString())) return QStringLiteral("CHECK refused");
    TXSQLSession* session = setup.createSession();
    if (!session) return QStringLiteral("no session");
    for (const QString& sql : statements) {
        const auto answer = setup.command(*session, sql);
        // Each statement must give exactly one event, ssCommandDone; the first failure stops the
        // run and is returned as text.
        if (answer.size() != 1 || answer[0].state != ssCommandDone)
            return sql + QStringLiteral(": ") +
                   (answer.empty() ? QStringLiteral("no answer") : answer[0].error);
    }
    return QString();
}

TXSQL* DsTestClient::select(TXSQLSession& session, const QString& sql, QStringList* errors,
                            const std::function<void(TXSQL&)>& params) {
    const QString id = QStringLiteral("sel%1").arg(nextId_++);
    session.currentSQL().setSQL(sql);
    if (params) params(session.currentSQL());
    const size_t before = events.size();
    session.execSelect(id);
    bool failed = false;
    // Ends on ssSelectDone or on any ssSQLError for this id.
    waitFor([&] {
        for (size_t i = before; i < events.size(); ++i) {
            if (events[i].id != id) continue;
            if (events[i].state == ssSelectDone) return true;
            if (events[i].state == ssSQLError) failed = true;
        }
        return failed;
    });
    if (errors)
        for (size_t i = before; i < events.size(); ++i)
            if (events[i].id == id && events[i].state == ssSQLError) *errors << events[i].error;
    return failed ? nullptr : session.findSQL(id);
}
