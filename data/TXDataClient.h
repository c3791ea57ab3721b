#pragma once
// The client side of the DataServer's application protocol. It rides on one
// TXTCPClientPack through four services: "AUTH" (configuration checks), "CFG" (version,
// locks and schema upgrade), "ERR" (notices from the server) and "SESS" (SQL sessions, see
// TXSQLSession). Replies arrive in the services' receive handlers; a malformed body raises
// the TXData read errors there, which the packet layer logs.
//
// The first data client created in the process becomes the process-wide default (used by
// session components that name none); destroying it clears the default. The client owns
// its sessions. The pack is not owned: a destroyed pack is dropped by the services, and the
// client then counts as not connected.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "TXObject.h"
#include "TXSQLSession.h"
#include "TXTCPClientService.h"
#include "TXVersion.h"

class TXData;
class TXTCPClientPack;

class TXDataClient : public TXObject {
public:
    TXDataClient();
    ~TXDataClient() override;
    TXDataClient(const TXDataClient&) = delete;
    TXDataClient& operator=(const TXDataClient&) = delete;

    static TXDataClient* defaultClient();

    TXTCPClientPack* tcpClientPack() const { return sessService_.tcpClientPack(); }
    // Attaches the four services to the pack (nullptr detaches them).
    void setTCPClientPack(TXTCPClientPack* pack);
    // A pack is set and its connection is active.
    bool isConnected() const;

    const QString& defaultCFG() const { return defaultCFG_; }
    void setDefaultCFG(const QString& cfg) { defaultCFG_ = cfg; }
    // Configuration checks still unanswered.
    int authLeft() const { return authLeft_; }

    // --- Requests; each raises "TXDataClient error: Connection not active" without a
    // connection. An empty cfg means the default configuration.
    void checkCFG(const QString& password, const QString& cfg);
    void logout();
    void requestVersion(const QString& cfg);
    void lockCFG(const QString& cfg);
    void unlockCFG(const QString& cfg);
    // script: the full text of the schema script.
    void upgradeBegin(const QString& cfg, const QString& script, bool firstFlag, bool secondFlag);
    void upgradeEnd(const QString& cfg, const QString& script);
    // Takes the first free session slot (or a new one), registers callback with owner and
    // sends "CREATE"; the session is ready once the server confirms it.
    TXSQLSession* createSession(const QString& op, const QString& cfg,
                                TXSQLSession::NotifyCallback callback, const void* owner);
    int sessionCount() const { return int(sessions_.size()); }
    TXSQLSession* session(int csid) const;

    // --- Events.
    std::function<void(TXDataClient* sender, const QString& scfg, bool ok, int authleft)>
        OnAuthCheck;
    std::function<void(TXDataClient* sender, const QString& scfg, const TXVersion& v)> OnCFGVersion;
    // d is positioned at the notice's body.
    std::function<void(TXDataClient* sender, const QString& msg, TXData& d)> OnErrorMessage;
    // LU is "L" for a lock reply and "U" for an unlock reply.
    std::function<void(TXDataClient* sender, const QString& scfg, const QString& LU, bool success)>
        OnLockResult;
    std::function<void(TXDataClient* sender, const QString& scfg)> OnLockExclusive;
    std::function<void(TXDataClient* sender)> OnLogout;
    std::function<void(TXDataClient* sender, const QString& scfg, bool updated)>
        OnUpgradeBeginCompleted;
    std::function<void(TXDataClient* sender, const QString& scfg, bool ok, const TXVersion& v)>
        OnUpgradedVersion;
    // v arrives invalid; a receiver that fills it with the new version and clears Invalid
    // makes the client send "SETVERSION" with it.
    std::function<void(TXDataClient* sender, const QString& scfg, TXVersion& v)>
        OnUpgradeEndCompleted;
    std::function<void(TXDataClient* sender, const QString& code, const QString& msg)> OnUpgradeMsg;

private:
    friend class TXSQLSession;

    void requireConnection() const;
    QString cfgOrDefault(const QString& cfg) const;
    // Sends a written body on a service; raises without a connection.
    void send(TXTCPClientService& service, const QString& command, TXData& body);
    void sendCfgName(const QString& command, const QString& cfg);
    // Sends on "SESS"; raises without a connection.
    void sendSess(const QString& command, TXData& body);

    void receiveAuth(TXTCPPack& pack);
    void receiveCfg(TXTCPPack& pack);
    void receiveErr(TXTCPPack& pack);
    void receiveSess(TXTCPPack& pack);
    // The active session of csid, or nullptr.
    TXSQLSession* activeSession(qint32 csid) const;
    // The active session of csid; raises "csid não encontrado" + suffix without one.
    TXSQLSession& requiredSession(qint32 csid, const QString& suffix) const;

    TXTCPClientService authService_;
    TXTCPClientService cfgService_;
    TXTCPClientService errService_;
    TXTCPClientService sessService_;
    int authLeft_ = 0;
    QString defaultCFG_;
    std::vector<std::unique_ptr<TXSQLSession>> sessions_;
};
