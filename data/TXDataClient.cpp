/*
 * Connects four protocol services that share one TCP client pack to the requests and replies of
 * this client. The constructor gives each service its service name and a receive handler that
 * forwards to receiveAuth, receiveCfg, receiveErr or receiveSess. Each request writes a message
 * struct into a TXData body and passes it to send, which checks the connection, finishes the body
 * and sends it. Each reply is decoded from the packet data and handed either to an On* callback or
 * to the TXSQLSession whose csid it names. Sessions live in sessions_, indexed by csid, and a
 * file-level pointer records the default client.
 */
#include "TXDataClient.h"

#include "AuthMessages.h"
#include "CfgMessages.h"
#include "ErrMessages.h"
#include "SessMessages.h"
#include "TXData.h"
#include "TXTCPClientPack.h"
#include "XException.h"
#include "XMessageSink.h"

namespace {
// Only a constructor sets this, and only while it is null, and only the destructor of the client
// it names clears it. It therefore stays null after that client dies, even while other clients
// live, until the next client is constructed.
TXDataClient* gDefaultClient = nullptr;
}  // namespace

TXDataClient::TXDataClient() {
    authService_.setService(AuthMessages::kService);
    cfgService_.setService(CfgMessages::kService);
    errService_.setService(ErrMessages::kService);
    sessService_.setService(SessMessages::kService);
    // Each handler captures this. The services are members, so they are destroyed together with
    // the client they call back into.
    authService_.OnPackReceive = [this](TXCustomTCPClientService*, TXTCPPack& p) {
        receiveAuth(p);
    };
    cfgService_.OnPackReceive = [this](TXCustomTCPClientService*, TXTCPPack& p) { receiveCfg(p); };
    errService_.OnPackReceive = [this](TXCustomTCPClientService*, TXTCPPack& p) { receiveErr(p); };
    sessService_.OnPackReceive = [this](TXCustomTCPClientService*, TXTCPPack& p) {
        receiveSess(p);
    };
    if (!gDefaultClient) gDefaultClient = this;
}

TXDataClient::~TXDataClient() {
    if (gDefaultClient == this) gDefaultClient = nullptr;
    // Clearing in the destructor body destroys the sessions while the services and every other
    // member of the client are still intact.
    sessions_.clear();
}

TXDataClient* TXDataClient::defaultClient() {
    return gDefaultClient;
}

void TXDataClient::setTCPClientPack(TXTCPClientPack* pack) {
    // All four services get the same pack, and tcpClientPack() reads it back from sessService_
    // alone, so they must always be set together.
    for (TXTCPClientService* s : {&authService_, &cfgService_, &errService_, &sessService_})
        s->setTCPClientPack(pack);
}

bool TXDataClient::isConnected() const {
    const TXTCPClientPack* pack = tcpClientPack();
    // A null pack counts as disconnected. This covers a client that was never attached and one
    // detached with nullptr.
    return pack && pack->isActive();
}

void TXDataClient::requireConnection() const {
    if (!isConnected())
        throw XException(QStringLiteral("TXDataClient error: Connection not active"));
}

QString TXDataClient::cfgOrDefault(const QString& cfg) const {
    // Example: with defaultCFG_ set to "main", an empty cfg resolves to "main", and "sales" passes
    // through unchanged.
    return cfg.isEmpty() ? defaultCFG_ : cfg;
}

TXSQLSession* TXDataClient::session(int csid) const {
    // Out-of-range csids yield nullptr instead of indexing past the vector, for example -1, or 5
    // when 3 sessions exist. Inactive sessions are still returned.
    return csid >= 0 && csid < sessionCount() ? sessions_[size_t(csid)].get() : nullptr;
}

// --- Requests.

void TXDataClient::checkCFG(const QString& password, const QString& cfg) {
    // The connection is checked here as well as in send, so the failure comes before clientID() is
    // read through the pack pointer.
    requireConnection();
    TXData body;
    AuthMessages::CheckRequest{cfgOrDefault(cfg), password}.write(body,
                                                                  tcpClientPack()->clientID());
    send(authService_, AuthMessages::kCheck, body);
    // The counter rises only after send returns, so a throwing send leaves it unchanged.
    // receiveAuth lowers it only for an ok reply.
    ++authLeft_;
}

void TXDataClient::logout() {
    // The counter is reset before send checks the connection, so a logout attempted while
    // disconnected still zeroes it and then raises.
    authLeft_ = 0;
    TXData empty;
    send(authService_, AuthMessages::kLogout, empty);
}

void TXDataClient::send(TXTCPClientService& service, const QString& command, TXData& body) {
    requireConnection();
    body.finish();  // the payload is the written bytes only
    // Every request of this client goes out through this call, with 0 as the first argument.
    service.sendData(0, command, body);
}

// The version, lock and unlock requests share this helper, and their bodies hold only the resolved
// configuration name.
void TXDataClient::sendCfgName(const QString& command, const QString& cfg) {
    TXData body;
    CfgMessages::CfgName{cfgOrDefault(cfg)}.write(body);
    send(cfgService_, command, body);
}

void TXDataClient::requestVersion(const QString& cfg) {
    sendCfgName(CfgMessages::kVersion, cfg);
}
void TXDataClient::lockCFG(const QString& cfg) {
    sendCfgName(CfgMessages::kLock, cfg);
}
void TXDataClient::unlockCFG(const QString& cfg) {
    sendCfgName(CfgMessages::kUnlock, cfg);
}

void TXDataClient::upgradeBegin(const QString& cfg, const QString& script, bool firstFlag,
                                bool secondFlag) {
    TXData body;
    CfgMessages::UpgradeBeginRequest{cfgOrDefault(cfg), script, firstFlag, secondFlag}.write(body);
    send(cfgService_, CfgMessages::kUpgradeBegin, body);
}

void TXDataClient::upgradeEnd(const QString& cfg, const QString& script) {
    TXData body;
    CfgMessages::UpgradeEndRequest{cfgOrDefault(cfg), script}.write(body);
    send(cfgService_, CfgMessages::kUpgradeEnd, body);
}

void TXDataClient::sendSess(const QString& command, TXData& body) {
    send(sessService_, command, body);
}

TXSQLSession* TXDataClient::createSession(const QString& op, const QString& cfg,
                                          TXSQLSession::NotifyCallback callback,
                                          const void* owner) {
    // The connection is checked before any slot is chosen, so a disconnected call leaves sessions_
    // untouched.
    requireConnection();
    const QString name = cfgOrDefault(cfg);
    TXSQLSession* slot = nullptr;
    // The scan runs in csid order and reuses the first session that is not active, so a freed slot
    // keeps its csid and the vector does not grow.
    for (const auto& s : sessions_) {
        if (!s->isActive()) {
            slot = s.get();
            break;
        }
    }
    if (!slot) {
        // The new session gets sessionCount() taken before the push, which is its future index.
        // With 3 sessions it is built with 3 and lands at sessions_[3], where session(3) looks.
        sessions_.push_back(std::make_unique<TXSQLSession>(this, sessionCount()));
        slot = sessions_.back().get();
    }
    // The slot is opened before CREATE is sent, so it is already active when the reply arrives and
    // activeSession finds it.
    slot->open(op, name, std::move(callback), owner);
    TXData body;
    SessMessages::CreateRequest{slot->csid(), name, op}.write(body);
    sendSess(SessMessages::kCreate, body);
    return slot;
}

// --- Replies.

void TXDataClient::receiveAuth(TXTCPPack& pack) {
    TXData in(pack.data);
    if (pack.command == AuthMessages::kCheck) {
        const TXTCPClientPack* owner = tcpClientPack();
        // The client id given to the reader falls back to 0 when no pack is attached at that
        // moment.
        const auto reply = AuthMessages::CheckReply::read(in, owner ? owner->clientID() : 0);
        // Only ok replies count down. Example: after two checks, one ok reply reports authleft 1,
        // and a failed reply still reports 2.
        if (reply.ok) --authLeft_;
        if (OnAuthCheck) OnAuthCheck(this, reply.cfg, reply.ok, authLeft_);
    } else if (pack.command == AuthMessages::kLogout) {
        if (OnLogout) OnLogout(this);
    }
}

void TXDataClient::receiveCfg(TXTCPPack& pack) {
    using namespace CfgMessages;
    TXData in(pack.data);
    const QString& command = pack.command;
    // A failed reply yields a version marked invalid instead of parsing the text it carries.
    const auto versionOf = [](const VersionReply& r) {
        if (r.ok) return TXVersion::parse(r.version);
        TXVersion v;
        v.invalid = true;
        return v;
    };
    // Commands outside the branches below are ignored without any callback.
    if (command == kVersion) {
        const auto r = VersionReply::read(in);
        if (OnCFGVersion) OnCFGVersion(this, r.cfg, versionOf(r));
    } else if (command == kLock || command == kUnlock) {
        const auto r = LockReply::read(in);
        // The reply body does not say which request it answers; the command does, so it is mapped
        // to "L" or "U" here.
        const QString lu = command == kLock ? QStringLiteral("L") : QStringLiteral("U");
        if (OnLockResult) OnLockResult(this, r.cfg, lu, r.success);
    } else if (command == kUpgradeBegin) {
        const auto r = UpgradeBeginReply::read(in);
        if (OnUpgradeBeginCompleted) OnUpgradeBeginCompleted(this, r.cfg, r.updated);
    } else if (command == kUpgradeEnd) {
        const auto r = CfgName::read(in);
        TXVersion v;
        v.invalid = true;
        if (OnUpgradeEndCompleted) OnUpgradeEndCompleted(this, r.cfg, v);
        // The SETVERSION reply comes back through the kSetVersion branch to OnUpgradedVersion.
        // This send raises if the connection has dropped meanwhile.
        if (!v.invalid) {
            TXData body;
            SetVersionRequest{r.cfg, v.toString()}.write(body);
            send(cfgService_, kSetVersion, body);
        }
    } else if (command == kSetVersion) {
        const auto r = VersionReply::read(in);
        if (OnUpgradedVersion) OnUpgradedVersion(this, r.cfg, r.ok, versionOf(r));
    } else if (command == kLockExclusive) {
        const auto r = CfgName::read(in);
        if (OnLockExclusive) OnLockExclusive(this, r.cfg);
    } else if (command == kUpgradeMsg) {
        const auto r = UpgradeMsg::read(in);
        if (OnUpgradeMsg) OnUpgradeMsg(this, r.code, r.message);
    }
}

void TXDataClient::receiveErr(TXTCPPack& pack) {
    TXData in(pack.data);
    // The command text becomes the message, and the body is handed over unread for the receiver to
    // decode.
    if (OnErrorMessage) OnErrorMessage(this, pack.command, in);
}

TXSQLSession* TXDataClient::activeSession(qint32 csid) const {
    TXSQLSession* s = session(csid);
    // A csid inside the vector that names an inactive slot is treated as unknown, since
    // createSession may reuse that slot.
    return s && s->isActive() ? s : nullptr;
}

TXSQLSession& TXDataClient::requiredSession(qint32 csid, const QString& suffix) const {
    TXSQLSession* s = activeSession(csid);
    // Example: requiredSession(4, " para X") with no active session 4 raises "csid não encontrado
    // para X".
    if (!s) throw XException(QStringLiteral("csid não encontrado") + suffix);
    return *s;
}

void TXDataClient::receiveSess(TXTCPPack& pack) {
    using namespace SessMessages;
    TXData in(pack.data);
    const QString& command = pack.command;
    if (command == kCreate) {
        const auto r = CreateReply::read(in);
        // The CREATE reply is matched by csid to the slot that createSession opened.
        if (TXSQLSession* s = activeSession(r.csid)) {
            s->receiveCreate(r);
        } else if (r.ok && isConnected()) {
            // nobody waits for this session any more: end it on the server
            TXData body;
            SessionAddress{r.csid, r.cfg, r.ssid}.write(body);
            // isConnected is checked in the condition above because sendSess raises otherwise, and
            // this code runs inside a receive handler.
            sendSess(kFree, body);
        }
    } else if (command == kFetchStruct) {
        const auto h = FetchStructHeader::read(in);
        // Structure, sequence and semaphore replies for an unknown csid raise. Fetch and SQL error
        // replies for one are dropped silently.
        requiredSession(h.csid, QStringLiteral(" para ") + h.id).receiveFetchStruct(h, in);
    } else if (command == kFetch) {
        const auto h = FetchHeader::read(in);
        if (TXSQLSession* s = activeSession(h.csid)) s->receiveFetch(h, in);
    } else if (command == kSQLError) {
        const auto r = SQLErrorReply::read(in);
        if (TXSQLSession* s = activeSession(r.csid)) s->receiveSQLError(r);
    } else if (command == kSequence) {
        const auto r = SequenceReply::read(in);
        requiredSession(r.csid, QString()).receiveSequence(r);
    } else if (command == kSequenceError) {
        const auto r = SequenceErrorReply::read(in);
        requiredSession(r.csid, QString()).receiveSequenceError(r);
    } else if (command == kSemaphoreAcquired || command == kSemaphoreInUse) {
        const auto r = SemaphoreReply::read(in);
        // The two semaphore commands share one reply layout, and the command picks the state
        // handed to the session.
        requiredSession(r.csid, QString())
            .receiveSemaphore(
                r, command == kSemaphoreAcquired ? ssSemaphoreAcquired : ssSemaphoreInUse);
    } else if (command == kUnknownCFG) {
        // These three notices go to the message sink, not to a session. Only the unknown op notice
        // has a body to read.
        XMessageSink::error(QStringLiteral("unknown cfg"));
    } else if (command == kUnknownOP) {
        XMessageSink::error(QStringLiteral("unknown op: ") + UnknownOPReply::read(in).op);
    } else if (command == kUnknownSess) {
        XMessageSink::error(QStringLiteral("unknown sess"));
    }
    // "UNKNOWNSQLID" needs nothing: the statement is gone on both sides
}
