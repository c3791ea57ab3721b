/*
 * Wraps a session for a named component. loaded() asks the data client (dc_, or the default
 * client) to create the session with op_ and cfg_. Every later operation goes through
 * requireSession, which raises until that has happened. Notify registrations made before loaded()
 * wait in waiting_ and move to the session once it exists. The wrapper registers itself as a
 * receiver and turns each session outcome into a call of the matching On handler.
 */
#include "TXSQLSessionGUI.h"

#include "TXDataClient.h"
#include "XException.h"

TXSQLSessionGUI::TXSQLSessionGUI(const QString& name) : name_(name) {}

TXSQLSessionGUI::~TXSQLSessionGUI() {
    // Waiting callbacks are dropped first. The session belongs to the data client, so it is only
    // freed for reuse, not deleted.
    waiting_.clear();
    if (!session_) return;
    try {
        session_->freeSession();
    } catch (const XException&) {
        // the connection went away while ending: the server drops the session with it
    }
}

void TXSQLSessionGUI::loaded() {
    // A second call does nothing, so the session is created once.
    if (session_) return;
    TXDataClient* client = dc_ ? dc_ : TXDataClient::defaultClient();
    if (!client)
        throw XException(QStringLiteral("TXSQLSessionGUI ") + name_ +
                         QStringLiteral(": no data client"));
    // The wrapper's own callback is registered first. Callbacks run most recent first, so the
    // moved waiting callbacks run before it.
    session_ = client->createSession(
        op_, cfg_, [this](TXSQLSession* s) { sessionOutcome(s); }, this);
    for (WaitingNotify& w : waiting_) session_->addNotify(std::move(w.callback), w.owner);
    waiting_.clear();
}

bool TXSQLSessionGUI::isReady() const {
    // receiveCreate sets the ssid on success; it is -1 before that and again after freeSession.
    return session_ && session_->ssid() != -1;
}

TXSQLSession& TXSQLSessionGUI::requireSession() const {
    if (!session_) throw XException(QStringLiteral("Sessão não inicializada"));
    return *session_;
}

QString TXSQLSessionGUI::idOrAuto(const QString& id) {
    if (!id.isEmpty()) return id;
    // An empty id becomes the prefix plus the counter: counter 3 gives the prefix followed by "3",
    // and the counter moves to 4. The counter is not checked against open ids.
    return autoIdPrefix_ + QString::number(autoIdCounter_++);
}

// --- Statement operations.

TXSQL& TXSQLSessionGUI::currentSQL() {
    return requireSession().currentSQL();
}

void TXSQLSessionGUI::startTransaction() {
    requireSession().startTransaction();
}

void TXSQLSessionGUI::commit(const QString& id) {
    // requireSession runs before idOrAuto, so no automatic number is used up when there is no
    // session.
    TXSQLSession& s = requireSession();
    s.commit(idOrAuto(id));
}

void TXSQLSessionGUI::rollback() {
    requireSession().rollback();
}

void TXSQLSessionGUI::execCommand(const QString& id) {
    TXSQLSession& s = requireSession();
    s.execCommand(idOrAuto(id));
}

void TXSQLSessionGUI::execSelect(const QString& id) {
    TXSQLSession& s = requireSession();
    s.execSelect(idOrAuto(id));
}

void TXSQLSessionGUI::requestSequence(const QString& pid, const QString& table,
                                      const QString& field, qint32 quantity) {
    TXSQLSession& s = requireSession();
    s.requestSequence(idOrAuto(pid), table, field, quantity);
}

void TXSQLSessionGUI::freeSequence(const QString& table, const QString& field, qint64 value,
                                   qint32 quantity) {
    requireSession().freeSequence(table, field, value, quantity);
}

void TXSQLSessionGUI::semaphoreAcquire(const QString& name, const QString& data,
                                       const QString& semaphoreId, bool firstFlag,
                                       bool secondFlag) {
    requireSession().semaphoreAcquire(name, data, semaphoreId, firstFlag, secondFlag);
}

void TXSQLSessionGUI::semaphoreRelease(const QString& name, const QString& semaphoreId) {
    requireSession().semaphoreRelease(name, semaphoreId);
}

TXSQL* TXSQLSessionGUI::findSQL(const QString& id) {
    return requireSession().findSQL(id);
}

void TXSQLSessionGUI::freeSQL(const QString& id) {
    requireSession().freeSQL(id);
}

void TXSQLSessionGUI::freeSQL(TXSQL* sql) {
    requireSession().freeSQL(sql);
}

int TXSQLSessionGUI::openSelects() {
    return requireSession().openSelects();
}

// --- Notify registrations.

void TXSQLSessionGUI::addNotify(TXSQLSession::NotifyCallback callback, const void* owner) {
    if (session_)
        session_->addNotify(std::move(callback), owner);
    else
        waiting_.push_back({std::move(callback), owner});
}

void TXSQLSessionGUI::removeNotify(const void* owner) {
    if (session_) session_->removeNotify(owner);
    // Both places are searched, because owner may have registered before and after loaded().
    std::erase_if(waiting_, [owner](const WaitingNotify& w) { return w.owner == owner; });
}

// --- Outcomes.

void TXSQLSessionGUI::fetchOutcome(TXSQLSession* s, bool structure) {
    TXSQL* sql = s->findSQL(s->statementId());
    // abort starts true only when the statement is gone, for example freed by a callback that ran
    // earlier.
    bool abort = sql == nullptr;
    if (sql) {
        if (structure && OnFetchStruct)
            OnFetchStruct(this, s->statementId(), sql, s->count(), abort);
        else if (!structure && OnFetch)
            OnFetch(this, s->statementId(), sql, s->start(), s->count(), abort);
    }
    // abortFetch sets ssNone, which makes the session stop asking for blocks of this select.
    if (abort) s->abortFetch();
}

void TXSQLSessionGUI::sessionOutcome(TXSQLSession* s) {
    switch (s->state()) {
        // ssNone is the state after an abort; nothing is reported for it.
        case ssNone:
            break;
        case ssCommandDone:
            if (OnCommand) OnCommand(this, s->statementId());
            break;
        case ssCreateError:
            if (OnCreateError) OnCreateError(this, s->errorText());
            break;
        case ssFetch:
            fetchOutcome(s, false);
            break;
        case ssFetchStruct:
            fetchOutcome(s, true);
            break;
        case ssSelectDone:
            // findSQL can return null here if a callback that ran earlier freed the statement.
            if (OnSelect) OnSelect(this, s->statementId(), s->findSQL(s->statementId()));
            break;
        case ssSequence:
            if (OnSequence)
                OnSequence(this, s->statementId(), s->sequenceTable(), s->sequenceField(),
                           s->sequenceValue(), s->count());
            break;
        case ssSequenceError:
            if (OnSequenceError)
                OnSequenceError(this, s->statementId(), s->sequenceTable(), s->sequenceField(),
                                s->errorText());
            break;
        case ssSemaphoreAcquired:
            if (OnSemaphoreAcquired)
                OnSemaphoreAcquired(this, s->semaphoreName(), s->semaphoreData(), s->semaphoreId());
            break;
        case ssSemaphoreInUse:
            if (OnSemaphoreInUse)
                OnSemaphoreInUse(this, s->semaphoreName(), s->semaphoreData(), s->semaphoreId());
            break;
        case ssSQLError:
            if (OnSQLError) OnSQLError(this, s->statementId(), s->errorText());
            break;
        case ssReady:
            if (OnReady) OnReady(this);
            break;
    }
}
