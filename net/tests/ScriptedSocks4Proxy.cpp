/*
 * Each accepted client gets its own request buffer, owned by its readyRead handler, and bytes
 * accumulate there until isComplete finds a whole SOCKS 4 request. The request is then recorded
 * and the reading handler removed. The mode decides the rest: Silent stops there, Reject answers
 * status 91 and closes, and Grant opens a socket to the requested port on loopback, sends status
 * 90 once that socket connects, and copies bytes both ways.
 */
#include "ScriptedSocks4Proxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include "XException.h"

namespace {

constexpr int kFixedPart = 8;  // version, command, port, IPv4 address

// True when the request is complete: the fixed part, the user id and, for 4A (address
// 0.0.0.x), the host name, each ended by a zero byte.
bool isComplete(const QByteArray& request) {
    if (request.size() < kFixedPart) return false;
    const int userEnd = request.indexOf('\0', kFixedPart);
    if (userEnd < 0) return false;
    const quint32 address = qFromBigEndian<quint32>(request.constData() + 4);
    const bool withHostName = address != 0 && address < 256;
    return !withHostName || request.indexOf('\0', userEnd + 1) >= 0;
}

// The reply is eight bytes: a zero version byte, the status (90 granted, 91 rejected) and six zero
// bytes where the port and address go.
QByteArray reply(char status) {
    return QByteArray(1, '\0') + status + QByteArray(6, '\0');
}

}  // namespace

ScriptedSocks4Proxy::ScriptedSocks4Proxy(Mode mode)
    : mode_(mode), server_(std::make_unique<QTcpServer>()) {
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw XException(QStringLiteral("proxy cannot listen: ") + server_->errorString());
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
        while (QTcpSocket* client = server_->nextPendingConnection()) accept(client);
    });
}

ScriptedSocks4Proxy::~ScriptedSocks4Proxy() = default;

quint16 ScriptedSocks4Proxy::port() const {
    return server_->serverPort();
}

void ScriptedSocks4Proxy::accept(QTcpSocket* client) {
    ++connections_;
    // The buffer lives in a shared_ptr because the lambda holding it is copied into the connection
    // and must keep it alive for as long as the socket reads.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::readyRead, client,
                     [this, client, request] { readRequest(client, *request); });
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
}

void ScriptedSocks4Proxy::readRequest(QTcpSocket* client, QByteArray& request) {
    request += client->readAll();
    if (!isComplete(request)) return;
    requests_ << request;
    // From here on the client's bytes are no longer appended to the request; in Grant mode a relay
    // handler takes over below.
    QObject::disconnect(client, &QTcpSocket::readyRead, nullptr, nullptr);
    if (mode_ == Mode::Silent) return;
    if (mode_ == Mode::Reject) {
        client->write(reply(91));
        client->disconnectFromHost();
        return;
    }
    // Every test target is on the loopback interface, whatever name or address was asked.
    const quint16 targetPort = qFromBigEndian<quint16>(request.constData() + 2);
    // As a child of the client, the target is deleted together with the client once the client
    // disconnects and is deleted later.
    auto* target = new QTcpSocket(client);
    // Each connection uses the client as its context, so all of them are dropped when the client
    // is destroyed.
    QObject::connect(target, &QTcpSocket::connected, client,
                     [client] { client->write(reply(90)); });
    QObject::connect(target, &QTcpSocket::readyRead, client,
                     [client, target] { client->write(target->readAll()); });
    QObject::connect(client, &QTcpSocket::readyRead, target,
                     [client, target] { target->write(client->readAll()); });
    QObject::connect(target, &QTcpSocket::disconnected, client,
                     [client] { client->disconnectFromHost(); });
    target->connectToHost(QHostAddress::LocalHost, targetPort);
}
