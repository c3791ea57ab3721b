/*
 * Each accepted connection replaces the previous client, starts an empty frame buffer and pack
 * numbering at 1, and is greeted with "$ID" when an id was given. Bytes read from the client are
 * cut into frames by the reader, and each frame is checked against the step at the front of the
 * script; a match removes the step and sends whatever its responder returns. send numbers packs
 * from the running counter, while sendNumbered and sendRaw leave it alone. Problems are collected
 * in failures_ instead of being thrown, so a test inspects them after waitFor returns.
 */
#include "ScriptedPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "XException.h"

// Port 0 lets the system pick a free loopback port, which port() then reports; a failure to listen
// throws.
ScriptedPeer::ScriptedPeer(std::optional<qint32> clientID)
    : server_(std::make_unique<QTcpServer>()), clientID_(clientID) {
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw XException(QStringLiteral("ScriptedPeer cannot listen: ") + server_->errorString());
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [this] { accept(); });
}

// The client's handlers capture this, so they are cut loose before the peer's members, and with
// them the server and its sockets, are destroyed.
ScriptedPeer::~ScriptedPeer() {
    if (client_) QObject::disconnect(client_, nullptr, nullptr, nullptr);
}

quint16 ScriptedPeer::port() const {
    return server_->serverPort();
}

// The loop drains every pending connection, so only the last one accepted stays as client_.
void ScriptedPeer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // Disconnecting first keeps the old socket's readyRead and disconnected handlers from
        // running against the new connection's state once it is aborted.
        if (client_) {
            QObject::disconnect(client_, nullptr, nullptr, nullptr);
            client_->abort();
            client_->deleteLater();
        }
        client_ = socket;
        ++connections_;
        // Leftover bytes from the old connection would corrupt the first frame of the new one, and
        // each connection's packs are numbered from 1 again.
        incoming_.clear();
        nextPackID_ = 1;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { readClient(); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            if (client_ == socket) client_ = nullptr;
            socket->deleteLater();
        });
        // The greeting has an empty service and carries the id as decimal text (7 gives "7"); it
        // takes pack number 1.
        if (clientID_) send({pack({}, QStringLiteral("$ID"), QByteArray::number(*clientID_))});
    }
}

void ScriptedPeer::readClient() {
    const QByteArray bytes = client_->readAll();
    // takeFrame is called until it reports no complete frame, so several frames arriving in one
    // read are all handled in order.
    incoming_.append(bytes.constData(), bytes.size());
    TXTCPPack request;
    try {
        while (reader_.takeFrame(incoming_, request)) handle(request);
    } catch (const XException& e) {
        failures_ << QStringLiteral("unreadable frame from the client: ") + e.message();
        // After an unreadable frame, the buffer is dropped so that the next read does not fail on
        // the same bytes again.
        incoming_.clear();
    }
}

void ScriptedPeer::handle(const TXTCPPack& request) {
    // Every request is recorded, even when the script is empty and nothing is answered.
    received_.push_back(request);
    if (steps_.empty()) return;
    Step step = steps_.front();
    if (step.service.compare(request.service, Qt::CaseInsensitive) != 0 ||
        step.command.compare(request.command, Qt::CaseInsensitive) != 0) {
        failures_ << QStringLiteral("expected %1/%2, got %3/%4")
                         .arg(step.service, step.command, request.service, request.command);
        // A mismatch leaves the step at the front, so each later request is also compared against
        // it.
        return;
    }
    // The step was copied above, so erasing it from the vector before its responder runs is
    // harmless.
    steps_.erase(steps_.begin());
    if (step.respond) send(step.respond(request));
}

void ScriptedPeer::expect(const QString& service, const QString& command,
                          std::vector<TXTCPPack> replies) {
    // The replies are captured by value and returned unchanged for the matching request; their
    // pack numbers are assigned only when send runs.
    expect(service, command, [replies](const TXTCPPack&) { return replies; });
}

void ScriptedPeer::expect(const QString& service, const QString& command, Responder respond) {
    steps_.push_back({service, command, std::move(respond)});
}

QByteArray ScriptedPeer::nextFrame(const TXTCPPack& pack) {
    TXTCPPack numbered = pack;
    // The counter is a quint16, so after 65535 it wraps to 0.
    numbered.packID = nextPackID_++;
    return TXPackFrame::encode(numbered);
}

void ScriptedPeer::send(const std::vector<TXTCPPack>& packs) {
    QByteArray bytes;
    for (const TXTCPPack& p : packs) bytes += nextFrame(p);
    sendRaw(bytes);
}

void ScriptedPeer::sendNumbered(TXTCPPack pack, quint16 packID) {
    pack.packID = packID;
    sendRaw(TXPackFrame::encode(pack));
}

void ScriptedPeer::sendRaw(const QByteArray& bytes) {
    // Without a client the bytes are dropped and a failure is recorded rather than an exception
    // thrown.
    if (!client_) {
        failures_ << QStringLiteral("nothing to send to: no client connected");
        return;
    }
    client_->write(bytes);
    // flush hands the bytes to the socket now instead of waiting for the event loop to write them.
    client_->flush();
}

void ScriptedPeer::disconnectClient() {
    if (client_) client_->disconnectFromHost();
}

TXTCPPack ScriptedPeer::pack(const QString& service, const QString& command,
                             const QByteArray& data) {
    TXTCPPack p;
    p.service = service;
    p.command = command;
    p.data = data;
    return p;
}

bool ScriptedPeer::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // processEvents with WaitForMoreEvents can block until an event arrives; the 5 ms timer
    // guarantees one, so a condition that changes without any event, and the deadline, are still
    // checked.
    QTimer tick;  // wakes the loop so that the condition is checked at least every 5 ms
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
