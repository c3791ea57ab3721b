/*
 * Implements the session handle. Each request is encoded into a TXData body and passed to the data
 * client with sendSess. The statement it carries moves out of the current slot into the open map
 * under its id, and a fresh current statement takes its place. Replies come back through the
 * receive methods, which find the statement again by id and numeric id, set the outcome fields and
 * call notify. Any callback may free the statement, abort the delivery or change the notify list,
 * so each receiver checks the open entry again with entryOf after notifying, before it asks for
 * more rows or reports the select done.
 */
#include "TXSQLSession.h"

#include <algorithm>

#include "TXData.h"
#include "TXDataClient.h"
#include "XException.h"

namespace {

using namespace SessMessages;

// Rollback commands go out under this prefix followed by the current statement's numeric id, so
// numeric id 7 gives "$ROLLBACK7".
const QString kRollbackIdPrefix = QStringLiteral("$ROLLBACK");

// Runs a clean-up when the scope ends, also when a receiver raised.
template <typename F>
class ScopeExit {
public:
    // Holds the clean-up by value and runs it in the destructor, so it runs whether the scope ends
    // by return or by an exception.
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    // Copying is deleted so that no second object can run the same clean-up again.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

}  // namespace

// Every session starts with a current statement, so currentSQL and the senders can dereference
// current_ without a check.
TXSQLSession::TXSQLSession(TXDataClient* client, qint32 csid) : client_(client), csid_(csid) {
    newCurrentStatement(tsNone);
}

bool TXSQLSession::connected() const {
    return client_->isConnected();
}

// Each new statement takes the next numeric id. findSQL compares this number, so a reply meant for
// an earlier statement sent under the same id is not taken for a later one.
void TXSQLSession::newCurrentStatement(TXSQLTransactionStatus marker) {
    current_ = std::make_unique<TXSQL>();
    current_->setNumericId(nextNumericId_++);
    current_->setTransactionStatus(marker);
}

// The open map compares ids without regard to case, so "Q1" and "q1" clash.
void TXSQLSession::checkIdFree(const QString& id) const {
    if (open_.count(id))
        throw XException(QStringLiteral("id ") + id + QStringLiteral(" already in use"));
}

// --- Transactions.

void TXSQLSession::startTransaction() {
    // Only the current statement is marked here; nothing reaches the server until a statement is
    // executed.
    if (inTransaction_) throw XException(QStringLiteral("Session already in transaction"));
    inTransaction_ = true;
    current_->setTransactionStatus(tsStart);
}

void TXSQLSession::commit(const QString& id) {
    if (!inTransaction_) throw XException(QStringLiteral("Session not in transaction"));
    // tsRunning on the current statement means an earlier statement of this transaction was sent,
    // because sendStatement gives the next statement tsRunning after a tsStart or tsRunning one.
    // Only then does the server hold a transaction to commit.
    if (current_->transactionStatus() == tsRunning) {
        checkIdFree(id);
        // Both checks come before inTransaction_ is cleared, so if either raises the session is
        // still in its transaction.
        client_->requireConnection();
        current_->setTransactionStatus(tsCommit);
        inTransaction_ = false;
        // The marker tsCommit makes sendStatement give the next current statement tsNone.
        sendStatement(id, false);
        return;
    }
    // nothing was sent in this transaction: there is nothing to commit on the server
    inTransaction_ = false;
    current_->setTransactionStatus(tsNone);
    // No reply will come, so the outcome is reported at once under the caller's id, just as
    // receiveFetch reports a finished command.
    statementId_ = id;
    notify(ssCommandDone);
}

void TXSQLSession::rollback() {
    if (!inTransaction_) throw XException(QStringLiteral("Session not in transaction"));
    inTransaction_ = false;
    // The text and parameters composed so far are cleared, so the rollback goes out as an empty
    // command.
    if (current_->transactionStatus() == tsRunning) {
        current_->clear();
        current_->clearParams();
        rollbackOnServer();
    }
    // After rollbackOnServer the fresh current statement already has tsNone; when nothing was
    // sent, this removes the tsStart marker.
    current_->setTransactionStatus(tsNone);
}

void TXSQLSession::rollbackOnServer() {
    if (!connected()) return;  // the server ends the transaction with the connection
    // receiveFetch recognises this marker and does not report the completion.
    current_->setTransactionStatus(tsRollBack);
    sendStatement(kRollbackIdPrefix + QString::number(current_->numericId()), false);
}

// --- Statements.

void TXSQLSession::execCommand(const QString& id) {
    sendStatement(id, false);
}

void TXSQLSession::execSelect(const QString& id) {
    sendStatement(id, true);
}

void TXSQLSession::sendStatement(const QString& id, bool select) {
    checkIdFree(id);
    TXSQL& sql = *current_;
    sql.setSelect(select);
    // Both request kinds carry the text, the marker and the parameters. Only the select request
    // also carries the numeric id.
    const SQLStatementBody statement{sql.sqlText(), sql.transactionStatus(), sql.params()};
    TXData body;
    if (select)
        SelectRequest{address(), id, sql.numericId(), statement}.write(body);
    else
        CommandRequest{address(), id, statement}.write(body);
    client_->sendSess(select ? kSelect : kCommand, body);
    // An incomplete list keeps receiveFetch asking for further blocks until the statement reports
    // complete.
    if (select) sql.recordList().setComplete(false);
    // The marker is read before current_ is moved into the map. After tsStart or tsRunning the
    // next statement is tsRunning; after tsCommit, tsRollBack or tsNone it is tsNone.
    const TXSQLTransactionStatus marker = sql.transactionStatus();
    // awaitingRows equals select, so commands never count in openSelects.
    open_[id] = OpenEntry{std::move(current_), select};
    newCurrentStatement(marker == tsStart || marker == tsRunning ? tsRunning : tsNone);
}

void TXSQLSession::requestSequence(const QString& id, const QString& table, const QString& field,
                                   qint32 quantity) {
    checkIdFree(id);
    TXData body;
    SequenceRequest{address(), id, table, field, quantity}.write(body);
    client_->sendSess(kSequence, body);
    // A sequence request holds no statement; takeSequenceEntry requires this empty entry when the
    // reply arrives.
    open_[id] = OpenEntry{};
}

void TXSQLSession::freeSequence(const QString& table, const QString& field, qint64 value,
                                qint32 quantity) {
    TXData body;
    // This request carries only the configuration, not the session address, and no open entry is
    // made for it.
    FreeSequenceRequest{cfg_, table, field, value, quantity}.write(body);
    client_->sendSess(kFreeSequence, body);
}

void TXSQLSession::semaphoreAcquire(const QString& name, const QString& data,
                                    const QString& semaphoreId, bool firstFlag, bool secondFlag) {
    TXData body;
    SemaphoreAcquireRequest{address(), name, data, semaphoreId, firstFlag, secondFlag}.write(body);
    // No open entry is made; the reply reaches receiveSemaphore with the outcome the client chose.
    client_->sendSess(kSemaphoreAcquire, body);
}

void TXSQLSession::semaphoreRelease(const QString& name, const QString& semaphoreId) {
    TXData body;
    SemaphoreReleaseRequest{address(), name, semaphoreId}.write(body);
    client_->sendSess(kSemaphoreRelease, body);
}

TXSQL* TXSQLSession::findSQL(const QString& id, qint32 numericId) const {
    const auto it = open_.find(id);
    if (it == open_.end() || !it->second.sql) return nullptr;
    // -1 matches any numeric id.
    if (numericId != -1 && it->second.sql->numericId() != numericId) return nullptr;
    return it->second.sql.get();
}

int TXSQLSession::openSelects() const {
    return int(std::count_if(open_.begin(), open_.end(),
                             [](const auto& e) { return e.second.awaitingRows; }));
}

void TXSQLSession::freeSQL(const QString& id) {
    const auto it = open_.find(id);
    if (it == open_.end()) return;
    // only a select holds a cursor on the server; a command ends there once answered
    if (it->second.sql && it->second.sql->isSelect() && connected()) {
        TXData body;
        FreeSQLRequest{address(), it->first, it->second.sql->numericId()}.write(body);
        client_->sendSess(kFreeSQL, body);
    }
    // Erasing destroys the statement and its rows, so any pointer findSQL gave out for it becomes
    // invalid.
    open_.erase(it);
}

void TXSQLSession::freeSQL(TXSQL* sql) {
    // Searches by pointer through every open entry.
    const auto it = std::find_if(open_.begin(), open_.end(),
                                 [sql](const auto& e) { return e.second.sql.get() == sql; });
    // A null sql is ignored, even though sequence entries also hold null.
    if (sql && it != open_.end()) freeSQL(it->first);
}

void TXSQLSession::freeSession() {
    // Rolls back first, so a running transaction is ended on the server before the session is
    // freed.
    if (inTransaction_) rollback();
    active_ = false;
    while (!open_.empty()) freeSQL(open_.begin()->first);
    notifyList_.clear();
    // A fresh current statement drops anything composed so far.
    newCurrentStatement(tsNone);
    if (connected()) {
        TXData body;
        address().write(body);
        client_->sendSess(kFree, body);
    }
    // The GUI wrapper's isReady reports false until a new create reply sets the ssid.
    ssid_ = -1;
}

// --- Notify list.

void TXSQLSession::addNotify(NotifyCallback callback, const void* owner) {
    // Serials only increase, so each registration gets its own serial, even one that repeats a
    // callback and owner.
    notifyList_.push_back({std::move(callback), owner, nextNotifySerial_++});
}

void TXSQLSession::removeNotify(const void* owner) {
    // This can run inside a callback: notify looks entries up by serial and skips those that are
    // gone.
    std::erase_if(notifyList_, [owner](const auto& e) { return e.owner == owner; });
}

void TXSQLSession::notify(TXSQLSessionState outcome) {
    state_ = outcome;
    // Most recent first. A callback may add or remove entries: only entries still
    // registered when their turn comes are called.
    std::vector<quint64> serials;
    for (const auto& e : notifyList_) serials.push_back(e.serial);
    // With serials 0, 1 and 2, the calls go to 2, then 1, then 0. If callback 2 removes entry 1,
    // entry 1 is skipped. Entries added during the run are not in the snapshot and are not called
    // for this outcome.
    for (auto s = serials.rbegin(); s != serials.rend(); ++s) {
        const auto it = std::find_if(notifyList_.begin(), notifyList_.end(),
                                     [&](const auto& e) { return e.serial == *s; });
        if (it == notifyList_.end()) continue;
        const NotifyCallback callback = it->callback;  // the entry may go while it runs
        if (callback) callback(this);
    }
}

// --- Replies, routed here by the data client.

void TXSQLSession::open(const QString& op, const QString& cfg, NotifyCallback callback,
                        const void* owner) {
    // ssid stays -1 until receiveCreate accepts a reply.
    ssid_ = -1;
    cfg_ = cfg;
    op_ = op;
    active_ = true;
    inTransaction_ = false;
    state_ = ssNone;
    addNotify(std::move(callback), owner);
}

void TXSQLSession::receiveCreate(const CreateReply& reply) {
    // The checks run in order: configuration, then operation, then the server's ok. Any mismatch
    // is reported as a create error with its own text.
    if (reply.cfg != cfg_) {
        errorText_ = QStringLiteral("wrong CFG");
    } else if (reply.op != op_) {
        errorText_ = QStringLiteral("wrong OP");
    } else if (reply.ok) {
        ssid_ = reply.ssid;
        return notify(ssReady);
    } else {
        errorText_ = QStringLiteral("can't create session");
    }
    notify(ssCreateError);
}

TXSQLSession::OpenEntry* TXSQLSession::entryOf(const QString& id, const TXSQL* sql) {
    const auto it = open_.find(id);
    // Compares the pointer as well as the id. A receiver may free the statement and send a new one
    // under the same id, and that entry must not be touched.
    return it != open_.end() && it->second.sql.get() == sql ? &it->second : nullptr;
}

void TXSQLSession::askForRows(const QString& id) {
    TXData body;
    FetchRequest{address(), id, true}.write(body);
    client_->sendSess(kFetch, body);
}

void TXSQLSession::receiveFetchStruct(const FetchStructHeader& header, TXData& in) {
    TXSQL* sql = findSQL(header.id, header.numericId);
    if (!sql) return;
    // The structure is loaded before notifying, so receivers see the field list and the total row
    // count.
    sql->loadStructure(header.totalCount, in);
    statementId_ = header.id;
    count_ = header.totalCount;
    notify(ssFetchStruct);
    OpenEntry* entry = entryOf(header.id, sql);
    if (!entry) return;  // freed by a receiver
    // A receiver that called abortFetch has set ssNone; then no rows are asked for.
    if (state_ == ssNone) {
        entry->awaitingRows = false;  // aborted
        return;
    }
    askForRows(header.id);
}

void TXSQLSession::receiveFetch(const FetchHeader& header, TXData& in) {
    TXSQL* sql = findSQL(header.id, header.numericId);
    if (!sql) return;
    if (!sql->isSelect()) {
        // a command is done: forget it even when a receiver raises
        const QString id = header.id;
        // The guard erases only if the entry still holds this statement, so one that a receiver
        // re-sent under the same id stays open.
        ScopeExit forget([this, id, sql] {
            if (entryOf(id, sql)) open_.erase(id);
        });
        // The guard still runs on this return, so the rollback command leaves the map without any
        // notification.
        if (sql->transactionStatus() == tsRollBack) return;  // our own rollback
        statementId_ = id;
        notify(ssCommandDone);
        return;
    }
    const auto [start, blockCount] = sql->loadRowBlock(in);
    statementId_ = header.id;
    // A block of 50 rows that begins at row 100 gives start 100 and count 50.
    start_ = start;
    count_ = blockCount;
    notify(ssFetch);
    OpenEntry* entry = entryOf(header.id, sql);
    if (!entry) return;
    if (state_ == ssNone) {
        entry->awaitingRows = false;
        return;
    }
    // The entry stops awaiting rows before ssSelectDone goes out; otherwise one more block is
    // requested, one request per block.
    if (sql->isComplete()) {
        entry->awaitingRows = false;
        notify(ssSelectDone);
    } else {
        askForRows(header.id);
    }
}

void TXSQLSession::receiveSQLError(const SQLErrorReply& reply) {
    const QString id = reply.id;
    // Erases by id alone, even when a receiver raises.
    ScopeExit forget([this, id] { open_.erase(id); });
    statementId_ = id;
    errorText_ = reply.error;
    notify(ssSQLError);
}

void TXSQLSession::takeSequenceEntry(const QString& id, const QString& missingText) {
    const auto it = open_.find(id);
    // The entry must exist and hold no statement, as requestSequence leaves it; either check
    // raises before any outcome field changes.
    if (it == open_.end()) throw XException(missingText);
    if (it->second.sql)
        throw XException(QStringLiteral("id ") + id + QStringLiteral(": object isn't nil"));
    open_.erase(it);
}

void TXSQLSession::receiveSequence(const SequenceReply& reply) {
    takeSequenceEntry(reply.id,
                      QStringLiteral("sql ") + reply.id + QStringLiteral(" não encontrado"));
    statementId_ = reply.id;
    sequenceTable_ = reply.table;
    sequenceField_ = reply.field;
    sequenceValue_ = reply.firstValue;
    // The quantity granted is reported through count.
    count_ = reply.quantity;
    notify(ssSequence);
}

void TXSQLSession::receiveSequenceError(const SequenceErrorReply& reply) {
    takeSequenceEntry(reply.id, QStringLiteral("sql id não encontrado :") + reply.id);
    statementId_ = reply.id;
    sequenceTable_ = reply.table;
    sequenceField_ = reply.field;
    errorText_ = reply.error;
    notify(ssSequenceError);
}

// The client chooses the outcome, acquired or in use; no open entry is involved.
void TXSQLSession::receiveSemaphore(const SemaphoreReply& reply, TXSQLSessionState outcome) {
    semaphoreName_ = reply.name;
    semaphoreData_ = reply.data;
    semaphoreId_ = reply.semaphoreId;
    notify(outcome);
}
