#pragma once
// A tiny SOCKS proxy for tests, speaking version 4/4A and version 5 (with user and password
// authentication), chosen by the first byte a client sends. It records each connect request
// and, by its mode, grants it and then relays bytes both ways to the requested port on the
// loopback interface, rejects it, or never answers (to make a client's connect time out).

#include <QByteArray>
#include <QList>
#include <memory>

class QTcpServer;
class QTcpSocket;

class ScriptedSocksProxy {
public:
    enum class Mode { Grant, Reject, Silent };

    explicit ScriptedSocksProxy(Mode mode = Mode::Grant);
    ~ScriptedSocksProxy();
    ScriptedSocksProxy(const ScriptedSocksProxy&) = delete;
    ScriptedSocksProxy& operator=(const ScriptedSocksProxy&) = delete;

    quint16 port() const;
    int connections() const { return connections_; }
    // The raw connect requests read so far (SOCKS 4: the whole request; SOCKS 5: the
    // request after the greeting and the authentication).
    const QList<QByteArray>& requests() const { return requests_; }
    // The "user:password" pairs that SOCKS 5 clients authenticated with.
    const QList<QByteArray>& credentials() const { return credentials_; }

private:
    struct Connection;
    void accept(QTcpSocket* client);
    void read(Connection& connection);
    // Each step consumes its message from the connection's buffer when it is complete and
    // answers false while it is not.
    bool readSocks4(Connection& connection);
    bool readSocks5Greeting(Connection& connection);
    bool readSocks5Authentication(Connection& connection);
    bool readSocks5Request(Connection& connection);
    void relay(Connection& connection, quint16 targetPort, const QByteArray& grantReply);

    Mode mode_;
    std::unique_ptr<QTcpServer> server_;
    int connections_ = 0;
    QList<QByteArray> requests_;
    QList<QByteArray> credentials_;
};
