/*
 * Connects the frame's session component to its overridable handlers and lets a frame wait for an
 * asynchronous request as if it were blocking. Command, select and SQL-error outcomes first pass
 * through settle, which records an outcome only when its id is the one WaitFor is waiting on.
 * WaitFor runs the event loop until that outcome or its deadline. The record checks build a select
 * in the session's current statement with composeCheck, run it under a fixed id, wait for it with
 * no time limit, read its first row and free the statement.
 */
#include "TFXFrameSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "FieldMap.h"
#include "RecordCheck.h"
#include "TXDataEntry.h"
#include "TXSQL.h"
#include "XException.h"
#include "XMessageSink.h"

TFXFrameSession::TFXFrameSession(QWidget* parent)
    : TFXFrame(parent), session_(std::make_unique<TXSQLSessionGUI>(QStringLiteral("Session"))) {
    session_->setOP(QStringLiteral("geral"));
    session_->OnReady = [this](TXSQLSessionGUI*) { sessionReady(); };
    // The command, select and SQL-error callbacks settle a pending wait before the overridable
    // handler runs; the fetch, structure and sequence callbacks never end a wait.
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
    // The fetch callback's abort flag is not passed on, so only sessionFetchStruct can stop a
    // fetch.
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
    // The base attaching runs first; when it has closed the frame, the session is not loaded. An
    // XException from loading is shown in an error box instead of leaving the deferred call.
    TFXFrame::attached();
    if (isClosed()) return;
    try {
        session_->loaded();
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

void TFXFrameSession::settle(const QString& id, bool failed, const QString& error) {
    // An empty awaited id means no wait is active, so outcomes then change nothing. Ids are
    // compared without case.
    if (awaited_.id.isEmpty() || id.compare(awaited_.id, Qt::CaseInsensitive) != 0) return;
    (failed ? awaited_.failed : awaited_.completed) = true;
    awaited_.error = error;
}

bool TFXFrameSession::WaitFor(const QString& id, int seconds, TXSQL** sql) {
    // Resetting first drops any outcome left from an earlier wait.
    awaited_ = Awaited{id, false, false, QString()};
    // Input is blocked only while saving; at other times the frame stays editable while the loop
    // runs.
    const bool deny = saving();
    if (deny) DenyEdits();
    // For example, 5 seconds gives a 5000 ms deadline, while 0 or a negative value waits without
    // limit.
    QDeadlineTimer deadline = seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000)
                                          : QDeadlineTimer(QDeadlineTimer::Forever);
    QTimer tick;  // wakes the loop so that the deadline is seen without other events
    tick.start(50);
    // WaitForMoreEvents sleeps until an event arrives, and the 50 ms timer guarantees one, so the
    // deadline is checked at least that often.
    while (!awaited_.completed && !awaited_.failed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (deny) AllowEdits();
    // The outcome is copied and awaited_ is cleared before acting, so settle ignores later
    // outcomes for this id.
    const Awaited outcome = awaited_;
    awaited_ = Awaited{};
    if (outcome.completed) {
        // On success the statement stays held under id, and the caller frees it when done, as the
        // record checks do.
        if (sql) *sql = session_->findSQL(id);
        return true;
    }
    // On failure or timeout the statement for id is freed here, before the box is shown.
    session_->freeSQL(id);
    if (outcome.failed)
        XMessageSink::error(outcome.error);
    else
        XMessageSink::warning(QStringLiteral("Tempo esgotado esperando resposta do servidor"));
    return false;
}

// --- Record checks

namespace {

// These names are the request ids of the two checks. composeCheck refuses a check while a
// statement is still held under its id.
const QString kMustExist = QStringLiteral("XRecordMustExist");
const QString kCantExist = QStringLiteral("XRecordCantExist");

// Key values compared as the user sees them: text columns may come back padded.
bool sameKey(const XVariant& a, const XVariant& b) {
    // Equal values always match. Otherwise one side must be text and neither side null or empty,
    // so "AB  " matches "AB".
    if (a == b) return true;
    const bool text = a.kind() == XVariant::Kind::String || b.kind() == XVariant::Kind::String;
    return text && !a.isNullOrEmpty() && !b.isNullOrEmpty() &&
           a.toString().trimmed() == b.toString().trimmed();
}

}  // namespace

bool TFXFrameSession::composeCheck(QWidget* control, TXDataEntry* entry, const QString& check,
                                   const QString& columns, const QString& keyMap,
                                   const QString& table) {
    // A statement still held under the check's id means an earlier check of the same kind has not
    // finished, so a second one is refused.
    if (session_->findSQL(check)) {
        ShowError(control, QStringLiteral("Aguarde, consulta em andamento"));
        return false;
    }
    const FieldMap::Pairs keys = FieldMap::split(keyMap);
    if (keys.empty()) {
        ShowError(control, QStringLiteral("PK não definida para busca em ") + check);
        return false;
    }
    // The select is written into the session's current statement, which execSelect later runs
    // under the check's id.
    TXSQL& sql = session_->currentSQL();
    sql.clear();
    sql.clearParams();
    QStringList conditions;
    // For a keyMap of "CLI=COD;LOJ", the conditions become "COD=:COD" and "LOJ=:LOJ", with the
    // entry's CLI and LOJ values as parameters.
    for (const auto& [field, column] : keys) {
        conditions << column + QStringLiteral("=:") + column;
        const QString error =
            RecordCheck::setTypedParam(sql, table, column, entry->FieldValue(field), check);
        if (!error.isEmpty()) {
            // Clearing the parameters keeps a half-typed set from staying in the current
            // statement.
            sql.clearParams();
            ShowError(control, error);
            return false;
        }
    }
    sql.setSQL(QStringLiteral("select ") + columns + QStringLiteral(" from ") + table +
               QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
    return true;
}

bool TFXFrameSession::XRecordMustExist(QWidget* control, TXDataEntry* entry,
                                       const QString& resultMap, const QString& keyMap,
                                       const QString& table, const QString& caption) {
    const FieldMap::Pairs results = FieldMap::split(resultMap);
    QStringList columns;
    for (const auto& pair : results) columns << pair.second;
    // With an empty resultMap only existence matters, so the constant column "0 zero" is selected.
    if (!composeCheck(control, entry, kMustExist,
                      columns.isEmpty() ? QStringLiteral("0 zero") : columns.join(QLatin1Char(',')),
                      keyMap, table))
        return false;
    session_->execSelect(kMustExist);
    TXSQL* found = nullptr;
    if (!WaitFor(kMustExist, 0, &found)) return false;
    // Only the first row is copied, and a key that matches several rows still counts as existing.
    const bool exists = found && found->recordCount() > 0;
    if (exists)
        for (const auto& [field, column] : results)
            entry->SetFieldValue(field, found->valueAt(0, column));
    // The statement is freed whether or not the row was found.
    session_->freeSQL(kMustExist);
    if (!exists) ShowError(control, caption + QStringLiteral(" não existe"));
    return exists;
}

bool TFXFrameSession::XRecordCantExist(QWidget* control, TXDataEntry* entry, bool inserting,
                                       const QString& keyMap, const QString& keyFieldMap,
                                       const QString& table, const QString& caption) {
    const FieldMap::Pairs ownKey = FieldMap::split(keyFieldMap);
    QStringList columns;
    for (const auto& pair : ownKey) columns << pair.first;
    if (!composeCheck(control, entry, kCantExist,
                      columns.isEmpty() ? QStringLiteral("0 zero") : columns.join(QLatin1Char(',')),
                      keyMap, table))
        return false;
    session_->execSelect(kCantExist);
    TXSQL* found = nullptr;
    if (!WaitFor(kCantExist, 0, &found)) {
        ShowError(control, QStringLiteral("erro ao executar XRecordMustExist"));
        return false;
    }
    // A missing statement counts as no rows.
    const int rows = found ? found->recordCount() : 0;
    // the one row found is the record being edited when it carries the entry's own key
    bool own = rows == 1 && !inserting && !ownKey.empty();
    // Every keyFieldMap column of the row must match the entry's field under sameKey. For example,
    // "ID=CODIGO" compares the row's ID with the entry's CODIGO. An empty keyFieldMap never counts
    // as the entry's own record.
    for (size_t k = 0; own && k < ownKey.size(); ++k)
        own = sameKey(found->valueAt(0, ownKey[k].first), entry->FieldValue(ownKey[k].second));
    session_->freeSQL(kCantExist);
    // Two or more rows always fail, even while editing.
    if (rows == 0 || own) return true;
    ShowError(control, caption + QStringLiteral(" já existe"));
    return false;
}
