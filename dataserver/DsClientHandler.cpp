/*
 * Serves one client's requests. handle routes each pack by its upper-cased service name to the
 * AUTH, CFG or SESS handlers and turns any exception into a bad-request notice; replies go out
 * through the send_ callback. A successful CHECK opens the configuration in the shared state and
 * keeps one database attachment per configuration in attachments_, and loggedState checks that
 * attachment before a CFG or SESS command runs. CREATE adds a DsSession to sessions_ under a new
 * id, and later SESS commands reach it through sessionAt, while runStatement ties each statement's
 * transaction marker to the session's transaction and cursors. LOGOUT and destruction close every
 * session and leave every configuration.
 */
#include "DsClientHandler.h"

#include <QRandomGenerator>

#include "AuthMessages.h"
#include "CfgMessages.h"
#include "DsConfigurationState.h"
#include "DsDatabase.h"
#include "DsParameters.h"
#include "DsPasswordHash.h"
#include "DsSchemaUpgrade.h"
#include "DsServerContext.h"
#include "DsSession.h"
#include "ErrMessages.h"
#include "FbAttachment.h"
#include "FbError.h"
#include "FbNamedSql.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "SQLRowBlock.h"
#include "TXData.h"
#include "TXTCPPack.h"
#include "TXVersion.h"
#include "XException.h"

using namespace SessMessages;

namespace {

// Sent as a statement's error text to tell the client that its transaction was rolled back.
const QString kRollback = QStringLiteral("ROLLBACK");

// The first line of an error: Firebird puts the offending values (a duplicate key, say)
// on later lines, and no value a client sent goes to the log.
QString firstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0);
}

QByteArray randomToken() {
    // A random 64-bit value in lowercase hex with no padding, so its length varies from 1 to 16
    // characters.
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

}  // namespace

DsClientHandler::DsClientHandler(DsServerContext& context, quint16 clientID, Sender send)
    : context_(context), clientID_(clientID), send_(std::move(send)) {}

DsClientHandler::~DsClientHandler() {
    closeAll();
}

void DsClientHandler::closeAll() {
    // Sessions go first, since each was built on a reference to its configuration's attachment.
    // leave erases the first entry on each turn, so the loop ends once attachments_ is empty.
    sessions_.clear();
    while (!attachments_.empty()) leave(attachments_.begin()->first);
}

void DsClientHandler::log(const QString& text) {
    context_.log().write(clientID_, text);
}

void DsClientHandler::send(const QString& service, const QString& command, TXData& body) {
    send_(service, command, body.finish());
}

void DsClientHandler::sendNotice(const QString& notice, const QString& first,
                                 const QString& second) {
    TXData body;
    ErrMessages::CfgText{first, second}.write(body);
    send(ErrMessages::kService, notice, body);
}

void DsClientHandler::sendSQLError(qint32 csid, const QString& id, const QString& error) {
    TXData body;
    SQLErrorReply{csid, id, error}.write(body);
    send(kService, kSQLError, body);
}

void DsClientHandler::handle(const TXTCPPack& pack) {
    // Only the service name is upper-cased; commands are compared exactly as sent.
    const QString service = pack.service.toUpper();
    TXData in(pack.data);
    try {
        if (service == AuthMessages::kService)
            handleAuth(pack.command, in);
        else if (service == CfgMessages::kService)
            handleCfg(pack.command, in);
        else if (service == kService)
            handleSess(pack.command, in);
        else
            sendNotice(kUnknownCommand, pack.service, pack.command);
    } catch (const std::exception& e) {
        // An XException gives its own message and any other exception its what() text. Either way
        // the client gets a notice and the request ends there.
        const QString message = dynamic_cast<const XException*>(&e)
                                    ? static_cast<const XException&>(e).message()
                                    : QString::fromLocal8Bit(e.what());
        log(QStringLiteral("bad request %1/%2: %3").arg(pack.service, pack.command, message));
        sendNotice(kBadRequest, pack.service + QLatin1Char('/') + pack.command, message);
    }
}

// ---- AUTH

void DsClientHandler::handleAuth(const QString& command, TXData& in) {
    if (command == AuthMessages::kCheck) return check(in);
    if (command == AuthMessages::kLogout) return logout();
    sendNotice(kUnknownCommand, AuthMessages::kService, command);
}

void DsClientHandler::check(TXData& in) {
    const auto request = AuthMessages::CheckRequest::read(in, clientID_);
    // An empty configuration name means the default configuration. The reply still echoes the name
    // exactly as the client sent it.
    const QString name = request.cfg.isEmpty() ? DsSettings::kDefaultConfiguration : request.cfg;
    // The reply starts out refused, with a fresh random token, and every early return sends it
    // unchanged.
    AuthMessages::CheckReply reply{request.cfg, randomToken(), false};
    const auto answer = [&] {
        TXData body;
        reply.write(body, clientID_);
        send(AuthMessages::kService, AuthMessages::kCheck, body);
    };
    // An unknown configuration and a wrong password get the same refused reply; only the log tells
    // them apart.
    DsConfigurationState* state = context_.find(name);
    if (!state) {
        log(QStringLiteral("CHECK for unknown configuration %1").arg(name));
        return answer();
    }
    const QString cfg = state->name();
    if (!DsPasswordHash::verify(request.password, state->configuration().passwordHash)) {
        log(QStringLiteral("CHECK %1 refused: wrong password").arg(cfg));
        return answer();
    }
    // open registers this client with the configuration. While the configuration is locked for an
    // upgrade, the client gets a notice instead of a reply.
    if (!state->open(clientID_)) {
        log(QStringLiteral("CHECK %1 deferred: the configuration is locked for an upgrade")
                .arg(cfg));
        return sendNotice(ErrMessages::kCfgOpening, cfg, QStringLiteral("locked for an upgrade"));
    }
    // Each configuration is attached at most once per client, so a repeated CHECK reuses the
    // attachment. A failed open undoes the state->open above.
    if (!attachments_.count(cfg)) {
        try {
            attachments_[cfg] = DsDatabase::open(state->configuration());
        } catch (const XException& e) {
            state->close(clientID_);
            log(QStringLiteral("CHECK %1: the database cannot be opened: %2")
                    .arg(cfg, firstLine(e.message())));
            // The log takes the first line of the error, and the client gets the whole message.
            return sendNotice(ErrMessages::kCfgError, cfg, e.message());
        }
    }
    log(QStringLiteral("CHECK %1 accepted").arg(cfg));
    reply.ok = true;
    answer();
}

void DsClientHandler::leave(const QString& cfg) {
    // The sessions of cfg are erased before its attachment, which they were built on. cfg is the
    // configuration's own name, the same key closeAll and the sessions use.
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = it->second->cfg() == cfg ? sessions_.erase(it) : std::next(it);
    attachments_.erase(cfg);
    // If the configuration can no longer be found, only the local entries are dropped.
    if (DsConfigurationState* state = context_.find(cfg)) state->close(clientID_);
}

void DsClientHandler::logout() {
    closeAll();
    log(QStringLiteral("LOGOUT"));
    TXData body;
    send(AuthMessages::kService, AuthMessages::kLogout, body);
}

// Returns the state only if this client holds an attachment under the configuration's own name.
// Otherwise it replies itself: UNKNOWNCFG for an unknown name when unknownReply is set, and
// must-be-logged in every other case, including an unknown name from a CFG command.
DsConfigurationState* DsClientHandler::loggedState(const QString& cfg, bool unknownReply) {
    DsConfigurationState* state = context_.find(cfg);
    if (state && attachments_.count(state->name())) return state;
    if (!state && unknownReply) {
        TXData body;
        body.putString(cfg);
        send(kService, kUnknownCFG, body);
        return nullptr;
    }
    TXData body;
    body.putString(cfg);
    send(ErrMessages::kService, ErrMessages::kMustBeLogged, body);
    return nullptr;
}

// ---- CFG

void DsClientHandler::handleCfg(const QString& command, TXData& in) {
    // The command is checked against the known ones before any byte of the body is read.
    const bool known = command == CfgMessages::kVersion || command == CfgMessages::kLock ||
                       command == CfgMessages::kUnlock || command == CfgMessages::kUpgradeBegin ||
                       command == CfgMessages::kUpgradeEnd || command == CfgMessages::kSetVersion;
    if (!known) return sendNotice(kUnknownCommand, CfgMessages::kService, command);
    // Every request begins with the configuration name; peek at it.
    TXData peek(in.bytes());
    const QString cfg = peek.getString();
    DsConfigurationState* state = loggedState(cfg, false);
    if (!state) return;
    if (command == CfgMessages::kVersion) return version(*state, cfg);
    if (command == CfgMessages::kLock) return lock(*state, cfg);
    if (command == CfgMessages::kUnlock) {
        // unlock reports whether this client held the lock, and the reply carries that flag.
        const bool success = state->unlock(clientID_);
        log(QStringLiteral("UNLOCK %1: %2").arg(state->name(), success ? "released" : "not held"));
        TXData body;
        CfgMessages::LockReply{cfg, success}.write(body);
        return send(CfgMessages::kService, CfgMessages::kUnlock, body);
    }
    if (command == CfgMessages::kUpgradeBegin) return upgradeBegin(*state, in, cfg);
    if (command == CfgMessages::kSetVersion) return setVersion(*state, in, cfg);
    // UPGRADEEND: the structure was applied by UPGRADEBEGIN; the client fills data in between.
    const auto request = CfgMessages::UpgradeEndRequest::read(in);
    log(QStringLiteral("UPGRADEEND %1").arg(state->name()));
    TXData body;
    CfgMessages::CfgName{request.cfg}.write(body);
    send(CfgMessages::kService, CfgMessages::kUpgradeEnd, body);
}

void DsClientHandler::version(DsConfigurationState& state, const QString& cfg) {
    CfgMessages::VersionReply reply{cfg, false, {}};
    try {
        // If readVersion fails, ok stays false and the reply is still sent.
        reply.version = DsDatabase::readVersion(*attachments_.at(state.name()));
        reply.ok = true;
    } catch (const XException& e) {
        log(QStringLiteral("VERSION %1 failed: %2").arg(state.name(), firstLine(e.message())));
    }
    TXData body;
    reply.write(body);
    send(CfgMessages::kService, CfgMessages::kVersion, body);
}

void DsClientHandler::lock(DsConfigurationState& state, const QString& cfg) {
    // The lock reply goes out first. A lock that became exclusive at once is announced right after
    // it.
    const DsConfigurationState::LockResult result = state.lock(clientID_);
    log(QStringLiteral("LOCK %1: %2").arg(state.name(), result.granted ? "granted" : "refused"));
    TXData body;
    CfgMessages::LockReply{cfg, result.granted}.write(body);
    send(CfgMessages::kService, CfgMessages::kLock, body);
    if (result.exclusive) notifyExclusive(cfg);
}

void DsClientHandler::notifyExclusive(const QString& cfg) {
    log(QStringLiteral("LOCKEXCLUSIVE %1").arg(cfg));
    TXData body;
    CfgMessages::CfgName{cfg}.write(body);
    send(CfgMessages::kService, CfgMessages::kLockExclusive, body);
}

void DsClientHandler::upgradeBegin(DsConfigurationState& state, TXData& in, const QString& cfg) {
    const auto request = CfgMessages::UpgradeBeginRequest::read(in);
    const QString name = state.name();
    // Applying a structure change requires this client to hold the exclusive lock.
    if (!state.holdsExclusive(clientID_)) {
        log(QStringLiteral("UPGRADEBEGIN %1 refused: no exclusive lock").arg(name));
        return sendNotice(ErrMessages::kUpgrade, cfg,
                          QStringLiteral("The configuration is not locked for exclusive use"));
    }
    FbAttachment& attachment = *attachments_.at(name);
    try {
        log(QStringLiteral("UPGRADEBEGIN %1").arg(name));
        // Each step that apply reports is logged and sent to the client as it happens, so progress
        // arrives before the final reply.
        const bool changed =
            DsSchemaUpgrade::apply(attachment, state.configuration().database.user.toUpper(),
                                   request.script, [&](const QString& step) {
                                       log(QStringLiteral("upgrade %1: %2").arg(name, step));
                                       TXData body;
                                       CfgMessages::UpgradeMsg{cfg, step}.write(body);
                                       send(CfgMessages::kService, CfgMessages::kUpgradeMsg, body);
                                   });
        // "Nothing to do" only when no earlier structural change still waits for its data
        // steps: a client that stopped before "SETVERSION" must go through them again
        // next time, or they would never run.
        if (changed) DsDatabase::markUpgradePending(attachment);
        // updated tells the client there is nothing left to do. It is true only when apply changed
        // nothing and no pending mark remains; a change just made has been marked pending, so it
        // yields false.
        const bool updated = !changed && !DsDatabase::isUpgradePending(attachment);
        log(QStringLiteral("UPGRADEBEGIN %1 done: %2")
                .arg(name, changed ? "structure changed" : "no change"));
        TXData body;
        CfgMessages::UpgradeBeginReply{cfg, updated}.write(body);
        send(CfgMessages::kService, CfgMessages::kUpgradeBegin, body);
    } catch (const XException& e) {
        log(QStringLiteral("UPGRADEBEGIN %1 failed: %2").arg(name, firstLine(e.message())));
        sendNotice(ErrMessages::kUpgrade, cfg, e.message());
    }
}

void DsClientHandler::setVersion(DsConfigurationState& state, TXData& in, const QString& cfg) {
    const auto request = CfgMessages::SetVersionRequest::read(in);
    CfgMessages::VersionReply reply{cfg, false, {}};
    // Both refusals and a failed write still send the reply, with ok false and an empty version.
    const TXVersion version = TXVersion::parse(request.version);
    if (!state.holdsExclusive(clientID_)) {
        log(QStringLiteral("SETVERSION %1 refused: no exclusive lock").arg(state.name()));
    } else if (version.invalid) {
        log(QStringLiteral("SETVERSION %1 refused: invalid version").arg(state.name()));
    } else {
        try {
            // The parsed version is written in its own string form, which is also the text the
            // reply echoes.
            DsDatabase::writeVersion(*attachments_.at(state.name()), version.toString());
            reply.ok = true;
            reply.version = version.toString();
            log(QStringLiteral("SETVERSION %1 %2").arg(state.name(), reply.version));
        } catch (const XException& e) {
            log(QStringLiteral("SETVERSION %1 failed: %2")
                    .arg(state.name(), firstLine(e.message())));
        }
    }
    TXData body;
    reply.write(body);
    send(CfgMessages::kService, CfgMessages::kSetVersion, body);
}

// ---- SESS

DsSession* DsClientHandler::sessionAt(const SessionAddress& address) {
    // An unknown or unattached configuration has already been answered inside loggedState.
    if (!loggedState(address.cfg, true)) return nullptr;
    const auto it = sessions_.find(address.ssid);
    // The session must exist and belong to the named configuration, compared without regard to
    // case. Otherwise UNKNOWNSESS goes back with the client's csid.
    if (it != sessions_.end() && it->second->cfg().compare(address.cfg, Qt::CaseInsensitive) == 0)
        return it->second.get();
    TXData body;
    body.putInt(address.csid);
    body.putString(address.cfg);
    send(kService, kUnknownSess, body);
    return nullptr;
}

void DsClientHandler::handleSess(const QString& command, TXData& in) {
    if (command == kCreate) return create(in);
    if (command == kFreeSequence) return freeSequence(in);
    if (command == kFree) {
        if (DsSession* session = sessionAt(SessionAddress::read(in))) freeSession(*session);
        return;
    }
    if (command == kCommand) {
        const auto request = CommandRequest::read(in);
        if (DsSession* session = sessionAt(request.session))
            runStatement(*session, request.id, request.statement, false, -1);
        return;
    }
    if (command == kSelect) {
        const auto request = SelectRequest::read(in);
        if (DsSession* session = sessionAt(request.session))
            runStatement(*session, request.id, request.statement, true, request.numericId);
        return;
    }
    if (command == kFetch) {
        const auto request = FetchRequest::read(in);
        if (DsSession* session = sessionAt(request.session)) fetch(*session, request);
        return;
    }
    if (command == kFreeSQL) {
        const auto request = FreeSQLRequest::read(in);
        DsSession* session = sessionAt(request.session);
        // A cursor id that removeCursor did not find is answered with UNKNOWNSQLID.
        if (!session || session->removeCursor(request.id)) return;
        TXData body;
        body.putInt(request.session.csid);
        body.putString(request.id);
        return send(kService, kUnknownSQLID, body);
    }
    if (command == kSequence) {
        const auto request = SequenceRequest::read(in);
        if (DsSession* session = sessionAt(request.session)) sequence(*session, request);
        return;
    }
    if (command == kSemaphoreAcquire) {
        const auto request = SemaphoreAcquireRequest::read(in);
        if (DsSession* session = sessionAt(request.session)) semaphoreAcquire(*session, request);
        return;
    }
    if (command == kSemaphoreRelease) {
        const auto request = SemaphoreReleaseRequest::read(in);
        if (DsSession* session = sessionAt(request.session)) semaphoreRelease(*session, request);
        return;
    }
    sendNotice(kUnknownCommand, kService, command);
}

void DsClientHandler::create(TXData& in) {
    const auto request = CreateRequest::read(in);
    DsConfigurationState* state = loggedState(request.cfg, true);
    if (!state) return;
    // A blank op creates no session and is answered with UNKNOWNOP.
    if (request.op.trimmed().isEmpty()) {
        TXData body;
        UnknownOPReply{request.csid, request.op}.write(body);
        return send(kService, kUnknownOP, body);
    }
    // Session ids count up per handler from nextSessionID_.
    const qint32 ssid = nextSessionID_++;
    sessions_[ssid] = std::make_unique<DsSession>(ssid, request.csid, state->name(), request.op,
                                                  *attachments_.at(state->name()));
    log(QStringLiteral("session %1 created for %2 (%3)").arg(ssid).arg(state->name(), request.op));
    TXData body;
    CreateReply{request.csid, request.cfg, request.op, true, ssid}.write(body);
    send(kService, kCreate, body);
}

void DsClientHandler::freeSession(DsSession& session) {
    const qint32 ssid = session.ssid();
    // Semaphores held by this client and session are released before the session is dropped.
    if (DsConfigurationState* state = context_.find(session.cfg()))
        state->releaseSessionSemaphores({clientID_, ssid});
    sessions_.erase(ssid);
    log(QStringLiteral("session %1 freed").arg(ssid));
}

void DsClientHandler::runStatement(DsSession& session, const QString& id,
                                   const SQLStatementBody& body, bool select, qint32 numericId) {
    const qint32 csid = session.csid();
    // A select needs an id that is not already open as a cursor in this session.
    if (select && session.cursor(id))
        return sendSQLError(csid, id, QStringLiteral("id %1 already in use").arg(id));
    const TXSQLTransactionStatus marker = body.marker;
    // tsStart always opens a new transaction. A true result means one was still open and was
    // rolled back first.
    if (marker == tsStart) {
        if (session.startTransaction())
            log(QStringLiteral("session %1: a transaction left open was rolled back")
                    .arg(session.ssid()));
    } else if (marker != tsNone && !session.transaction()) {
        // The transaction this statement belongs to has been rolled back already (after an
        // error): running it on its own would commit part of a failed unit of work.
        if (marker != tsRollBack) return sendSQLError(csid, id, kRollback);
    }
    // With tsNone the statement runs outside the session's transaction. For example, a non-select
    // with tsNone gets its own transaction, committed right after it runs; with tsCommit it runs
    // in the session's transaction, which is then committed.
    FbTransaction* transaction = marker == tsNone ? nullptr : session.transaction();
    std::unique_ptr<DsCursor> cursor;
    try {
        // A rollback marker runs no SQL; it only rolls back, and only if a transaction is open.
        if (marker == tsRollBack) {
            if (transaction) session.rollback();
        } else if (select) {
            cursor = std::make_unique<DsCursor>(session.attachment(), transaction, body, numericId);
        } else if (!body.sql.trimmed().isEmpty()) {
            std::unique_ptr<FbTransaction> own;
            if (!transaction) {
                own = std::make_unique<FbTransaction>(session.attachment());
                transaction = own.get();
            }
            {
                // Named parameters are converted into the statement's form and then bound from the
                // body's entries. The statement lives in its own block, so it is released before
                // its own transaction commits.
                const FbNamedSql named = DsParameters::prepare(body.sql, body.params);
                FbStatement statement(*transaction, named.sql);
                DsParameters::bind(statement, named, body.params);
                statement.execute();
            }
            if (own) own->commit();
        }
        if (marker == tsCommit) session.commit();
    } catch (const XException& e) {
        log(QStringLiteral("session %1: statement %2 failed: %3")
                .arg(session.ssid())
                .arg(id, firstLine(e.message())));
        // The client gets the error first. If the statement belonged to an open transaction, that
        // transaction is rolled back and ROLLBACK follows as a second error, even when the
        // rollback itself fails.
        sendSQLError(csid, id, e.message());
        if (marker != tsNone && session.transaction()) {
            try {
                session.rollback();
            } catch (const XException&) {
                // the transaction is gone either way
            }
            sendSQLError(csid, id, kRollback);
        }
        return;
    }
    TXData reply;
    // A select answers with FETCHSTRUCT, carrying the total row count and the field list. The
    // cursor is stored in the session before sending, and opened keeps a reference to it after the
    // move.
    if (cursor) {
        FetchStructHeader{csid, id, numericId, cursor->totalCount()}.write(reply);
        cursor->structure().saveFieldList(reply);
        DsCursor& opened = *cursor;
        session.addCursor(id, std::move(cursor));
        send(kService, kFetchStruct, reply);
        return opened.readAhead();  // the first block, while the client asks for it
    }
    // Commands and rollbacks get a bare FETCH header.
    FetchHeader{csid, id, numericId}.write(reply);
    send(kService, kFetch, reply);
}

void DsClientHandler::fetch(DsSession& session, const FetchRequest& request) {
    DsCursor* cursor = session.cursor(request.id);
    if (!cursor)
        return sendSQLError(session.csid(), request.id,
                            QStringLiteral("sql id %1 is not open").arg(request.id));
    // A request with more set to false closes the cursor and gets no reply.
    if (!request.more) {
        session.removeCursor(request.id);
        return;
    }
    TXData reply;
    FetchHeader{session.csid(), request.id, cursor->numericId()}.write(reply);
    try {
        // A failed read drops the cursor before the error goes out.
        cursor->writeBlock(reply);
    } catch (const XException& e) {
        session.removeCursor(request.id);
        log(QStringLiteral("session %1: reading %2 failed: %3")
                .arg(session.ssid())
                .arg(request.id, firstLine(e.message())));
        return sendSQLError(session.csid(), request.id, e.message());
    }
    send(kService, kFetch, reply);
    cursor->readAhead();  // the next block, while the client takes in this one
}

void DsClientHandler::sequence(DsSession& session, const SequenceRequest& request) {
    DsConfigurationState* state = context_.find(session.cfg());
    TXData reply;
    try {
        // allocate hands out quantity values starting at first, and the reply carries both
        // numbers.
        const qint64 first = state->sequences().allocate(
            session.attachment(), clientID_, request.table, request.field, request.quantity);
        SequenceReply{session.csid(), request.id, request.table,
                      request.field,  first,      request.quantity}
            .write(reply);
        send(kService, kSequence, reply);
    } catch (const XException& e) {
        log(QStringLiteral("sequence %1.%2 failed: %3")
                .arg(request.table, request.field, firstLine(e.message())));
        SequenceErrorReply{session.csid(), request.id, request.table, request.field, e.message()}
            .write(reply);
        send(kService, kSequenceError, reply);
    }
}

void DsClientHandler::freeSequence(TXData& in) {
    const auto request = FreeSequenceRequest::read(in);
    DsConfigurationState* state = loggedState(request.cfg, true);
    if (!state) return;
    // Values that were not handed out to this client are ignored and only logged; no reply is sent
    // in either case.
    if (!state->sequences().giveBack(clientID_, request.table, request.field, request.value,
                                     request.quantity))
        log(QStringLiteral("FREESEQUENCE %1.%2 ignored: those values were not handed out here")
                .arg(request.table, request.field));
}

void DsClientHandler::semaphoreAcquire(DsSession& session, const SemaphoreAcquireRequest& request) {
    DsConfigurationState* state = context_.find(session.cfg());
    // The holder is this client's session. The reply body is the same either way, and only the
    // command tells acquired from in use.
    const bool acquired =
        state->acquireSemaphore(request.name, request.semaphoreId, {clientID_, session.ssid()});
    TXData reply;
    SemaphoreReply{session.csid(), request.name, request.data, request.semaphoreId}.write(reply);
    send(kService, acquired ? kSemaphoreAcquired : kSemaphoreInUse, reply);
}

void DsClientHandler::semaphoreRelease(DsSession& session, const SemaphoreReleaseRequest& request) {
    DsConfigurationState* state = context_.find(session.cfg());
    // Releasing a semaphore this session does not hold sends an unknown-semaphore notice; a
    // successful release sends nothing.
    if (!state->releaseSemaphore(request.name, request.semaphoreId, {clientID_, session.ssid()}))
        sendNotice(ErrMessages::kUnknownSemaphore, request.name, request.semaphoreId);
}
