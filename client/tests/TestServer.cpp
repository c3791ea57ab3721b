/*
 * Gives the tests a polling wait and a minimal SQL client built on the real client classes. The
 * constructor has to go through three steps in order: connect the TCP pack, check the default
 * configuration, then create a session. Each step that fails logs a warning and leaves isReady
 * false. command and column tag every statement with a fresh id, and wait matches that id against
 * the last outcome the session callback recorded.
 */
#include "TestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "TXSQL.h"

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so a condition that already holds answers true
    // even with a timeout of 0. Each round processes events for up to 20 ms, then sleeps 2 ms.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

SqlClient::SqlClient(quint16 port) {
    dc_.setTCPClientPack(&pack_);
    dc_.setDefaultCFG(QStringLiteral("ZOVOZAVAZIZ"));
    // Only a successful check ends the wait at 492; a rejected check waits out the full timeout.
    dc_.OnAuthCheck = [this](TXDataClient*, const QString&, bool ok, int) { checked_ = ok; };
    pack_.setIP(QStringLiteral("127.0.0.1"));
    pack_.setPort(port);
    pack_.activate(0);
    // A client id other than 0 means the server has accepted the connection.
    if (!waitFor([this] { return pack_.clientID() != 0; })) {
        qWarning("SqlClient: no connection");
        return;
    }
    // An empty configuration name selects the client's default, which was set to ZOVOZAVAZIZ
    // above.
    dc_.checkCFG(QString(), QString());
    if (!waitFor([this] { return checked_; })) {
        qWarning("SqlClient: configuration check failed");
        return;
    }
    session_ = dc_.createSession(
        QStringLiteral("test"), QString(),
        [this](TXSQLSession* s) {
            // Only the most recent done id and error id are kept, so wait compares each one
            // against its own id.
            if (s->state() == ssCommandDone || s->state() == ssSelectDone)
                doneId_ = s->statementId();
            if (s->state() == ssSQLError) {
                errorId_ = s->statementId();
                errorText_ = s->errorText();
            }
        },
        this);
    // The outcome of this wait is not checked here; callers test isReady themselves.
    waitFor([this] { return isReady(); });
}

SqlClient::~SqlClient() {
    dc_.setTCPClientPack(nullptr);
}

QString SqlClient::wait(const QString& id) {
    // After 60 seconds without an outcome, the text "timeout" stands in for the error.
    if (!waitFor([&] { return doneId_ == id || errorId_ == id; })) return QStringLiteral("timeout");
    return errorId_ == id ? errorText_ : QString();
}

QString SqlClient::command(const QString& sql, const std::function<void(TXSQL&)>& params) {
    // Commands and selects share one counter, so ids such as "c0" and "s1" never repeat within one
    // client.
    const QString id = QStringLiteral("c%1").arg(nextId_++);
    session_->currentSQL().setSQL(sql);
    // The parameters are bound after setSQL, so they belong to this statement.
    if (params) params(session_->currentSQL());
    session_->execCommand(id);
    return wait(id);
}

QStringList SqlClient::column(const QString& sql, const QString& field, QString* error) {
    const QString id = QStringLiteral("s%1").arg(nextId_++);
    session_->currentSQL().setSQL(sql);
    session_->execSelect(id);
    const QString failure = wait(id);
    if (error) *error = failure;
    QStringList values;
    // The result is found under the statement's id and freed after reading. After a failure, the
    // values may be empty and the error text goes through error.
    if (TXSQL* result = session_->findSQL(id)) {
        for (result->first(); !result->isEOF(); result->next())
            values << result->value(field).toString();
        session_->freeSQL(result);
    }
    return values;
}
