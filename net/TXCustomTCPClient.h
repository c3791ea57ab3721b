#pragma once
// Connection life cycle of the DataServer transport over one QTcpSocket: connect with a
// time-out and an optional retry interval, an outgoing byte queue written on the next turn
// of the event loop, an incoming byte queue, SOCKS 4/4A (handshake done here) and SOCKS 5
// (through QNetworkProxy), and the TCP log of failures inside the socket handlers.
//
// Everything runs on the thread that created the client (the main thread). Only queueing
// bytes (queueBytes, used by TXTCPClientPack::sendPack) may be called from other threads:
// it takes the outgoing lock and posts the write to the owning thread.
//
// States: idle -> activating (activate) -> active (connected) -> idle (closed/deactivate).

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

#include "TXBuffer.h"
#include "TXObject.h"
#include "TXTCPClientConnectMode.h"
#include "TXTCPLog.h"

class QTcpSocket;
class QTimer;

class TXCustomTCPClient : public TXObject {
public:
    static constexpr int kDefaultConnectTimeoutMs = 15000;
    static constexpr int kQueueCapacity = 8192;

    TXCustomTCPClient();
    ~TXCustomTCPClient() override;
    TXCustomTCPClient(const TXCustomTCPClient&) = delete;
    TXCustomTCPClient& operator=(const TXCustomTCPClient&) = delete;

    // Starts a connection attempt; `interval` is the retry interval in ms (0 or less: none).
    // Inside a connect-error, disconnect or error event, or while the socket is still
    // closing, the attempt is posted to the deferred-call queue (TXMainExec) instead.
    void activate(int interval);
    // Stops any attempt or connection.
    void deactivate();
    bool isActive() const { return active_; }
    bool isActivating() const { return activating_; }

    TXTCPClientConnectMode connectMode() const { return connectMode_; }
    void setConnectMode(TXTCPClientConnectMode mode) { connectMode_ = mode; }
    QString ip() const { return ip_; }
    void setIP(const QString& ip) { ip_ = ip; }
    int port() const { return port_; }
    void setPort(int port) { port_ = port; }
    QString socksIP() const { return socksIP_; }
    void setSocksIP(const QString& ip) { socksIP_ = ip; }
    int socksPort() const { return socksPort_; }
    void setSocksPort(int port) { socksPort_ = port; }
    QString socksUser() const { return socksUser_; }
    void setSocksUser(const QString& user) { socksUser_ = user; }
    QString socksPassword() const { return socksPassword_; }
    void setSocksPassword(const QString& password) { socksPassword_ = password; }

    // Time allowed for a connection (SOCKS handshake included); 15000 ms unless changed.
    int connectTimeout() const { return connectTimeoutMs_; }
    void setConnectTimeout(int ms) { connectTimeoutMs_ = ms; }

    // Where failures inside the socket handlers are logged ("TCPLog.txt" in that folder).
    TXTCPLog& tcpLog() { return log_; }
    const TXTCPLog& tcpLog() const { return log_; }

    std::function<void(TXCustomTCPClient* sender)> OnConnect;
    std::function<void(TXCustomTCPClient* sender, const QString& msg)> OnConnectError;
    std::function<void(TXCustomTCPClient* sender)> OnDisconnect;
    std::function<void(TXCustomTCPClient* sender, const QString& msg)> OnError;

protected:
    virtual void doConnect();
    virtual void doConnectError(const QString& msg);
    virtual void doDisconnect();
    virtual void doError(const QString& msg);
    // Runs when bytes have arrived in the incoming queue.
    virtual void doDataAvailable() = 0;

    TXBuffer& incoming() { return incoming_; }
    // Runs `append` on the outgoing queue under the outgoing lock (the pack stamps and
    // appends a frame there) and posts the write to the next turn of the event loop.
    void queueBytes(const std::function<void(TXBuffer& outgoing)>& append);
    QMutex& outgoingLock() { return outgoingLock_; }
    // Closes the connection after a protocol failure.
    void closeSocket();
    // Logs a failure caught in a handler ("C." + handler).
    void logFailure(const char* handler, const QString& message);
    // Runs the body of an event-loop handler; a failure has no caller to go to, so it is
    // logged under the handler's name.
    void runGuarded(const char* handler, const std::function<void()>& body);
    static QString exceptionText(const std::exception& e);

private:
    class EventDepth;
    void connectSocket();
    void startSocks4Handshake();
    void sendSocks4Request(quint32 ipv4, const QString& hostName);
    void readSocks4Reply();
    void sessionConnected();
    void sessionClosed();
    void connectFailed(const QString& msg);
    QString socketErrorText() const;
    void socketError();
    void connectTimedOut();
    void scheduleRetry();
    void readData();
    void trySend();

    std::unique_ptr<QTcpSocket> socket_;
    std::unique_ptr<QTimer> connectTimer_;
    std::unique_ptr<QTimer> retryTimer_;
    TXBuffer outgoing_{kQueueCapacity};
    TXBuffer incoming_{kQueueCapacity};
    QMutex outgoingLock_;
    bool sendPosted_ = false;  // guarded by outgoingLock_
    TXTCPLog log_;

    TXTCPClientConnectMode connectMode_ = cmDirect;
    QString ip_;
    int port_ = 0;
    QString socksIP_;
    int socksPort_ = 1080;
    QString socksUser_;
    QString socksPassword_;
    int connectTimeoutMs_ = kDefaultConnectTimeoutMs;

    int activateInterval_ = -1;
    int eventDepth_ = 0;
    bool activating_ = false;
    bool active_ = false;
    bool socksHandshake_ = false;
    QByteArray socksReply_;
    int attempt_ = 0;  // tells a late host lookup from the attempt it belongs to
};
