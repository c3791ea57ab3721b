#pragma once
// A scripted DataServer for tests: a QTcpServer on a free loopback port that plays the
// server's side of the packet transport. It greets each new connection with "$ID" (unless
// told not to), numbers its own packs from 1 on every connection, and answers the client's
// packs from a table of expected requests, in order, each with canned replies or a
// responder function. Every received pack is recorded; a pack that does not match the next
// expected request is recorded as a failure. Only one client is served at a time.
//
//   ScriptedPeer peer;
//   peer.expect("SESS", "CREATE", {ScriptedPeer::pack("SESS", "CREATE", body)});
//   client.setPort(peer.port()); client.activate(-1);
//   ASSERT_TRUE(ScriptedPeer::waitFor([&] { return peer.pendingSteps() == 0; }));
//   EXPECT_THAT(peer.failures(), testing::IsEmpty());

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TXBuffer.h"
#include "TXPackFrame.h"
#include "TXTCPPack.h"

class QTcpServer;
class QTcpSocket;

class ScriptedPeer {
public:
    using Responder = std::function<std::vector<TXTCPPack>(const TXTCPPack& request)>;

    // clientID: the id sent with "$ID" right after accepting; nullopt sends none.
    explicit ScriptedPeer(std::optional<qint32> clientID = 7);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    quint16 port() const;

    // Adds a step: the next request must carry this service and command (compared without
    // regard to case); the replies are sent at once, numbered by the peer.
    void expect(const QString& service, const QString& command,
                std::vector<TXTCPPack> replies = {});
    void expect(const QString& service, const QString& command, Responder respond);
    int pendingSteps() const { return int(steps_.size()); }

    // Sends packs to the connected client, numbered by the peer's running counter.
    void send(const std::vector<TXTCPPack>& packs);
    // Sends one pack with the given pack number; the running counter is left alone.
    void sendNumbered(TXTCPPack pack, quint16 packID);
    // Sends any bytes (frames, parts of frames, garbage) in one write.
    void sendRaw(const QByteArray& bytes);
    // A frame with the peer's next pack number, for building raw writes (advances it).
    QByteArray nextFrame(const TXTCPPack& pack);
    void disconnectClient();

    bool hasClient() const { return client_ != nullptr; }
    int connections() const { return connections_; }
    const std::vector<TXTCPPack>& received() const { return received_; }
    void clearReceived() { received_.clear(); }
    const QStringList& failures() const { return failures_; }

    static TXTCPPack pack(const QString& service, const QString& command,
                          const QByteArray& data = {});
    // Runs the event loop until the condition holds; false after timeoutMs (a safety net
    // against a hanging test, not a measurement).
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

private:
    struct Step {
        QString service;
        QString command;
        Responder respond;
    };
    void accept();
    void readClient();
    void handle(const TXTCPPack& request);

    std::unique_ptr<QTcpServer> server_;
    QTcpSocket* client_ = nullptr;  // owned by server_
    std::optional<qint32> clientID_;
    TXBuffer incoming_;
    TXPackFrame::Reader reader_;
    quint16 nextPackID_ = 1;
    int connections_ = 0;
    std::vector<Step> steps_;
    std::vector<TXTCPPack> received_;
    QStringList failures_;
};
