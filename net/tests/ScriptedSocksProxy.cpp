/*
 * A client's first byte, read in the greeting stage, chooses the protocol: 5 starts the SOCKS 5
 * sequence of greeting, authentication and request, and any other value is parsed as a whole SOCKS
 * 4 request. Each connection keeps a buffer and a stage in a Connection shared with its readyRead
 * handler, and read keeps running the step for the current stage until one lacks data or the stage
 * is Done. A granted request ends in relay, which swaps the parsing handler for one that copies
 * bytes to a target socket on loopback.
 */
#include "ScriptedSocksProxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include "XException.h"

namespace {

constexpr char kSocks5 = 5;
constexpr char kUserPasswordMethod = 2;
constexpr int kSocks4FixedPart = 8;  // version, command, port, IPv4 address

quint16 bigEndianPort(const char* p) {
    return qFromBigEndian<quint16>(p);
}

}  // namespace

// buffer holds the bytes not yet consumed by a step; a step that finishes a message removes it and
// may advance stage.
struct ScriptedSocksProxy::Connection {
    enum class Stage { Greeting, Authentication, Request, Done };
    QTcpSocket* client;
    QByteArray buffer;
    Stage stage = Stage::Greeting;
};

ScriptedSocksProxy::ScriptedSocksProxy(Mode mode)
    : mode_(mode), server_(std::make_unique<QTcpServer>()) {
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw XException(QStringLiteral("proxy cannot listen: ") + server_->errorString());
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
        while (QTcpSocket* client = server_->nextPendingConnection()) accept(client);
    });
}

ScriptedSocksProxy::~ScriptedSocksProxy() = default;

quint16 ScriptedSocksProxy::port() const {
    return server_->serverPort();
}

void ScriptedSocksProxy::accept(QTcpSocket* client) {
    ++connections_;
    // The Connection is owned by the readyRead lambda through the shared_ptr, so it lives as long
    // as that handler is connected.
    auto connection = std::make_shared<Connection>(Connection{client, {}});
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, connection] {
        connection->buffer += connection->client->readAll();
        read(*connection);
    });
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
}

void ScriptedSocksProxy::read(Connection& connection) {
    using Stage = Connection::Stage;
    // One read may carry several messages, such as a greeting followed by its authentication, so
    // steps run until the buffer is empty, a step lacks data, or the stage is Done.
    while (!connection.buffer.isEmpty() && connection.stage != Stage::Done) {
        bool complete = false;
        if (connection.stage == Stage::Greeting && connection.buffer.at(0) != kSocks5)
            complete = readSocks4(connection);
        else if (connection.stage == Stage::Greeting)
            complete = readSocks5Greeting(connection);
        else if (connection.stage == Stage::Authentication)
            complete = readSocks5Authentication(connection);
        else
            complete = readSocks5Request(connection);
        if (!complete) return;
    }
}

bool ScriptedSocksProxy::readSocks4(Connection& connection) {
    const QByteArray& request = connection.buffer;
    if (request.size() < kSocks4FixedPart) return false;
    const int userEnd = request.indexOf('\0', kSocks4FixedPart);
    if (userEnd < 0) return false;
    // 4A: an address 0.0.0.x (x > 0) means that a host name follows the user id.
    const quint32 address = qFromBigEndian<quint32>(request.constData() + 4);
    // end is the index of the request's final zero byte: the host name's in 4A, otherwise the user
    // id's.
    const int end = address != 0 && address < 256 ? request.indexOf('\0', userEnd + 1) : userEnd;
    if (end < 0) return false;
    // The recorded request includes that final zero; for example 8 fixed bytes plus "u" and its
    // zero give end 9 and a 10-byte request.
    requests_ << request.left(end + 1);
    connection.stage = Connection::Stage::Done;
    const quint16 targetPort = bigEndianPort(request.constData() + 2);
    // Silent mode sets Done and clears the buffer but writes nothing, so the client waits.
    connection.buffer.clear();
    auto reply = [](char status) { return QByteArray(1, '\0') + status + QByteArray(6, '\0'); };
    if (mode_ == Mode::Reject) {
        connection.client->write(reply(91));
        connection.client->disconnectFromHost();
    } else if (mode_ == Mode::Grant) {
        relay(connection, targetPort, reply(90));
    }
    return true;
}

bool ScriptedSocksProxy::readSocks5Greeting(Connection& connection) {
    const QByteArray& greeting = connection.buffer;
    // A greeting is version, method count n and n method bytes; for 05 02 00 02, n is 2, the
    // greeting is 4 bytes and method 2 is offered.
    if (greeting.size() < 2 || greeting.size() < 2 + quint8(greeting.at(1))) return false;
    const bool offersPassword =
        greeting.mid(2, quint8(greeting.at(1))).contains(kUserPasswordMethod);
    connection.buffer.remove(0, 2 + quint8(greeting.at(1)));
    if (mode_ == Mode::Silent) {
        connection.stage = Connection::Stage::Done;
        return true;
    }
    // The reply selects user and password (05 02) or refuses every method (05 FF); after a refusal
    // the stage is Done and nothing more is parsed.
    connection.client->write(QByteArray(1, kSocks5) +
                             (offersPassword ? kUserPasswordMethod : char(0xFF)));
    connection.stage = offersPassword ? Connection::Stage::Authentication : Connection::Stage::Done;
    return true;
}

// The message is a version byte, the user length and user, then the password length and password.
bool ScriptedSocksProxy::readSocks5Authentication(Connection& connection) {
    const QByteArray& auth = connection.buffer;
    if (auth.size() < 2) return false;
    const int userLength = quint8(auth.at(1));
    if (auth.size() < 3 + userLength) return false;
    const int passwordLength = quint8(auth.at(2 + userLength));
    // With user "relay" (5 bytes) and password "relay-pw" (8 bytes), the password length sits at
    // index 7 and the whole message needs 3 + 5 + 8 = 16 bytes.
    if (auth.size() < 3 + userLength + passwordLength) return false;
    credentials_ << auth.mid(2, userLength) + ':' + auth.mid(3 + userLength, passwordLength);
    connection.buffer.remove(0, 3 + userLength + passwordLength);
    const bool accepted = mode_ == Mode::Grant;
    // Status 0 accepts; in Reject mode status 1 refuses and the stage becomes Done, so a request
    // stage is reached only in Grant mode.
    connection.client->write(QByteArray("\x01", 1) + char(accepted ? 0 : 1));
    connection.stage = accepted ? Connection::Stage::Request : Connection::Stage::Done;
    return true;
}

bool ScriptedSocksProxy::readSocks5Request(Connection& connection) {
    const QByteArray& request = connection.buffer;
    // Five bytes are needed before byte 4, the domain name length, can be read.
    if (request.size() < 5) return false;
    const char addressType = request.at(3);
    // Address type 1 is IPv4 (4 bytes) and 4 is IPv6 (16 bytes); any other type is read as a
    // length byte followed by a name. For the name "host", the address takes 5 bytes, the request
    // 4 + 5 + 2 = 11, and the port is read from bytes 9 and 10.
    const int addressLength = addressType == 1   ? 4
                              : addressType == 4 ? 16
                                                 : 1 + quint8(request.at(4));
    const int length = 4 + addressLength + 2;
    if (request.size() < length) return false;
    requests_ << request.left(length);
    const quint16 targetPort = bigEndianPort(request.constData() + length - 2);
    connection.buffer.clear();
    connection.stage = Connection::Stage::Done;
    // The grant reply says success with an IPv4 address and port of all zeros; relay sends it only
    // after the target connects.
    relay(connection, targetPort, QByteArray("\x05\x00\x00\x01\0\0\0\0\0\0", 10));
    return true;
}

void ScriptedSocksProxy::relay(Connection& connection, quint16 targetPort,
                               const QByteArray& grantReply) {
    // Every test target is on the loopback interface, whatever name or address was asked.
    QTcpSocket* client = connection.client;
    // The target is the client's child and is deleted with it; the handlers use client or target
    // as context, so they end with those sockets.
    auto* target = new QTcpSocket(client);
    QObject::connect(target, &QTcpSocket::connected, client,
                     [client, grantReply] { client->write(grantReply); });
    QObject::connect(target, &QTcpSocket::readyRead, client,
                     [client, target] { client->write(target->readAll()); });
    // The parsing handler is removed before the relay handler is connected, so later bytes go to
    // the target rather than back into the parser.
    QObject::disconnect(client, &QTcpSocket::readyRead, nullptr, nullptr);
    QObject::connect(client, &QTcpSocket::readyRead, target,
                     [client, target] { target->write(client->readAll()); });
    QObject::connect(target, &QTcpSocket::disconnected, client,
                     [client] { client->disconnectFromHost(); });
    target->connectToHost(QHostAddress::LocalHost, targetPort);
}
