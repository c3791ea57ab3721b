#pragma once
// A tiny SOCKS 4/4A proxy for tests. It records each connect request it reads and, by its
// mode, grants it and then relays bytes both ways to the requested loopback port, rejects
// it (code 91), or never answers (to make a client's connect time out).

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <memory>

class QTcpServer;
class QTcpSocket;

class ScriptedSocks4Proxy {
public:
    enum class Mode { Grant, Reject, Silent };

    explicit ScriptedSocks4Proxy(Mode mode = Mode::Grant);
    ~ScriptedSocks4Proxy();
    ScriptedSocks4Proxy(const ScriptedSocks4Proxy&) = delete;
    ScriptedSocks4Proxy& operator=(const ScriptedSocks4Proxy&) = delete;

    quint16 port() const;
    int connections() const { return connections_; }
    // The raw connect requests read so far.
    const QList<QByteArray>& requests() const { return requests_; }

private:
    void accept(QTcpSocket* client);
    void readRequest(QTcpSocket* client, QByteArray& request);

    Mode mode_;
    std::unique_ptr<QTcpServer> server_;
    int connections_ = 0;
    QList<QByteArray> requests_;
};
