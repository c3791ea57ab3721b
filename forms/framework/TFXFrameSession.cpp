#include "TFXFrameSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "XException.h"
#include "XMessageSink.h"

TFXFrameSession::TFXFrameSession(QWidget* parent)
    : TFXFrame(parent), session_(std::make_unique<TXSQLSessionGUI>(QStringLiteral("Session"))) {
    session_->setOP(QStringLiteral("geral"));
    session_->OnReady = [this](TXSQLSessionGUI*) { sessionReady(); };
    session_->OnCommand = [this](TXSQLSessionGUI*, const QString& id) {
        settle(id, false, {});
        sessionCommand(id);
    };
    session_->OnSelect = [this](TXSQLSessionGUI*, const QString& id, TXSQL* sql) {
        settle(id, false, {});
        sessionSelect(id, sql);
    };
    session_->OnSQLError = [this](TXSQLSessionGUI*, const QString& id, const QString& error) {
        settle(id, true, error);
        sessionSQLError(id, error);
    };
    session_->OnFetchStruct = [this](TXSQLSessionGUI*, const QString& id, TXSQL* sql, int count,
                                     bool& abort) { sessionFetchStruct(id, sql, count, abort); };
    session_->OnFetch = [this](TXSQLSessionGUI*, const QString& id, TXSQL* sql, int start,
                               int count, bool&) { sessionFetch(id, sql, start, count); };
    session_->OnSequence = [this](TXSQLSessionGUI*, const QString& id, const QString& table,
                                  const QString& field, qint64 value,
                                  int) { sessionSequence(id, table, field, value); };
    session_->OnSequenceError = [this](TXSQLSessionGUI*, const QString& id, const QString& table,
                                       const QString& field, const QString& error) {
        sessionSequenceError(id, table, field, error);
    };
}

TFXFrameSession::~TFXFrameSession() = default;

void TFXFrameSession::attached() {
    TFXFrame::attached();
    if (isClosed()) return;
    try {
        session_->loaded();
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

void TFXFrameSession::settle(const QString& id, bool failed, const QString& error) {
    if (awaited_.id.isEmpty() || id.compare(awaited_.id, Qt::CaseInsensitive) != 0) return;
    (failed ? awaited_.failed : awaited_.completed) = true;
    awaited_.error = error;
}

bool TFXFrameSession::WaitFor(const QString& id, int seconds, TXSQL** sql) {
    awaited_ = Awaited{id, false, false, QString()};
    const bool deny = saving();
    if (deny) DenyEdits();
    QDeadlineTimer deadline = seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000)
                                          : QDeadlineTimer(QDeadlineTimer::Forever);
    QTimer tick;  // wakes the loop so that the deadline is seen without other events
    tick.start(50);
    while (!awaited_.completed && !awaited_.failed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (deny) AllowEdits();
    const Awaited outcome = awaited_;
    awaited_ = Awaited{};
    if (outcome.completed) {
        if (sql) *sql = session_->findSQL(id);
        return true;
    }
    session_->freeSQL(id);
    if (outcome.failed)
        XMessageSink::error(outcome.error);
    else
        XMessageSink::warning(QStringLiteral("Tempo esgotado esperando resposta do servidor"));
    return false;
}
