#pragma once
// The protocol state of one client connection: the configurations it has passed "CHECK"
// for (with one database attachment each), its server sessions, and the handling of every
// "AUTH", "CFG" and "SESS" request. It knows nothing of sockets: replies go out through
// the sender it is given, so the same handler serves a socket, a test or a fuzzer.
//
// Until a connection has passed "CHECK" for a configuration, every "CFG" and "SESS"
// request for it is answered with the "ERR" notice "MUSTBELOGGED" and does nothing.
// A request whose body cannot be read is answered with the "ERR" notice "BADREQUEST"
// (service/command and the error text); one for an unknown command with "UNKNOWNCOMMAND".
// SQL runs on the calling thread and blocks it; every handler belongs to one thread.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "SessMessages.h"

class DsConfigurationState;
class DsServerContext;
class DsSession;
class FbAttachment;
class TXData;
struct TXTCPPack;

class DsClientHandler {
public:
    using Sender =
        std::function<void(const QString& service, const QString& command, const QByteArray& body)>;

    static inline const QString kBadRequest = QStringLiteral("BADREQUEST");
    static inline const QString kUnknownCommand = QStringLiteral("UNKNOWNCOMMAND");

    DsClientHandler(DsServerContext& context, quint16 clientID, Sender send);
    // Ends every session (rolling back open transactions) and leaves every configuration.
    ~DsClientHandler();
    DsClientHandler(const DsClientHandler&) = delete;
    DsClientHandler& operator=(const DsClientHandler&) = delete;

    quint16 clientID() const { return clientID_; }
    // Handles one pack of a service; never raises.
    void handle(const TXTCPPack& pack);
    // Tells the client that it now holds the configuration alone ("LOCKEXCLUSIVE").
    void notifyExclusive(const QString& cfg);
    // Ends every session and leaves every configuration (also done by the destructor).
    void closeAll();

private:
    void handleAuth(const QString& command, TXData& in);
    void handleCfg(const QString& command, TXData& in);
    void handleSess(const QString& command, TXData& in);

    // AUTH.
    void check(TXData& in);
    void logout();
    // CFG.
    void version(DsConfigurationState& state, const QString& cfg);
    void lock(DsConfigurationState& state, const QString& cfg);
    void upgradeBegin(DsConfigurationState& state, TXData& in, const QString& cfg);
    void setVersion(DsConfigurationState& state, TXData& in, const QString& cfg);
    // SESS.
    void create(TXData& in);
    void runStatement(DsSession& session, const QString& id, const SQLStatementBody& body,
                      bool select, qint32 numericId);
    void fetch(DsSession& session, const SessMessages::FetchRequest& request);
    void sequence(DsSession& session, const SessMessages::SequenceRequest& request);
    void freeSequence(TXData& in);
    void semaphoreAcquire(DsSession& session, const SessMessages::SemaphoreAcquireRequest& request);
    void semaphoreRelease(DsSession& session, const SessMessages::SemaphoreReleaseRequest& request);
    void freeSession(DsSession& session);

    // The state of a configuration this connection has passed "CHECK" for; otherwise the
    // client is told "MUSTBELOGGED" (or, with unknownReply, "UNKNOWNCFG" for a name the
    // server does not know) and nullptr is returned.
    DsConfigurationState* loggedState(const QString& cfg, bool unknownReply);
    // The session of an address; otherwise the client is told why and nullptr is returned.
    DsSession* sessionAt(const SessMessages::SessionAddress& address);
    void leave(const QString& cfg);

    void send(const QString& service, const QString& command, TXData& body);
    void sendNotice(const QString& notice, const QString& first, const QString& second);
    void sendSQLError(qint32 csid, const QString& id, const QString& error);
    void log(const QString& text);

    DsServerContext& context_;
    const quint16 clientID_;
    Sender send_;
    // Attachments by upper-case configuration name; present exactly while logged in.
    std::map<QString, std::unique_ptr<FbAttachment>> attachments_;
    // Declared after the attachments, so that sessions end first.
    std::map<qint32, std::unique_ptr<DsSession>> sessions_;
    qint32 nextSessionID_ = 1;
};
