/*
 * Runs one client connection. start takes over the accepted socket, builds the peer with a
 * callback that writes and flushes each outgoing frame, and starts the probe timer. readAvailable
 * passes socket bytes to the peer until the socket is empty, the stream breaks or the connection
 * ends. probeTick first reads any pending bytes, then drops the client after too long a silence,
 * or else asks the peer to probe. shutdown is guarded by finished_, so its teardown runs at most
 * once.
 */
#include "DsConnection.h"

#include <QTcpSocket>
#include <QTimer>

#include "DsPeer.h"
#include "DsServerContext.h"

DsConnection::DsConnection(DsServerContext& context, quint16 clientID, qintptr socketDescriptor)
    : context_(context), clientID_(clientID), socketDescriptor_(socketDescriptor) {}

DsConnection::~DsConnection() = default;

void DsConnection::start() {
    socket_ = std::make_unique<QTcpSocket>();
    // finished_ is set before emitting, so a later shutdown or notifyExclusive does nothing; no
    // peer or timer exists on this path.
    if (!socket_->setSocketDescriptor(socketDescriptor_)) {
        context_.log().write(
            clientID_,
            QStringLiteral("cannot take the connection: %1").arg(socket_->errorString()));
        finished_ = true;
        emit finished(clientID_);
        return;
    }
    // LowDelayOption turns off Nagle batching, so small replies and probes are sent at once.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    context_.log().write(clientID_, QStringLiteral("connected from %1:%2")
                                        .arg(socket_->peerAddress().toString())
                                        .arg(socket_->peerPort()));
    // peer_ is declared after socket_, so it is destroyed first and its callback never writes to a
    // freed socket.
    peer_ = std::make_unique<DsPeer>(context_, clientID_, [this](const QByteArray& frame) {
        socket_->write(frame);
        socket_->flush();
    });
    connect(socket_.get(), &QTcpSocket::readyRead, this, &DsConnection::readAvailable);
    // Queued: the socket may report the loss while a reply is being written, deep inside
    // the peer, which must not be freed under its own feet.
    connect(
        socket_.get(), &QTcpSocket::disconnected, this,
        [this] { shutdown(QStringLiteral("the client disconnected")); }, Qt::QueuedConnection);
    probeTimer_ = std::make_unique<QTimer>();
    probeTimer_->setInterval(context_.settings().probeIntervalMs());
    connect(probeTimer_.get(), &QTimer::timeout, this, &DsConnection::probeTick);
    probeTimer_->start();
    // The silence clock starts only once everything is set up.
    sinceLastData_.start();
    peer_->greet();
    // readyRead was connected only just now, so bytes that arrived before it would otherwise wait
    // for the next chunk.
    readAvailable();  // bytes that came with the connection
}

void DsConnection::readAvailable() {
    if (finished_ || !socket_) return;
    char buffer[65536];
    for (;;) {
        const qint64 n = socket_->read(buffer, sizeof buffer);
        // read returns 0 when nothing is buffered and -1 on error; both end the loop.
        if (n <= 0) break;
        sinceLastData_.restart();
        if (!peer_->receive(buffer, n)) return shutdown(QStringLiteral("broken stream"));
        // receive may have finished the connection, and the loop must not read from an aborted
        // socket.
        if (finished_) return;
    }
}

void DsConnection::probeTick() {
    // Answers that arrived while a long statement ran are still waiting in the socket.
    readAvailable();
    if (finished_) return;
    // For example, with dropAfterMs at 30000 and the last bytes 31000 ms ago, the client is
    // dropped instead of probed.
    if (sinceLastData_.elapsed() > context_.settings().dropAfterMs())
        return shutdown(QStringLiteral("dropped: no answer to the probes"));
    peer_->probe();
}

void DsConnection::notifyExclusive(const QString& cfg) {
    // Does nothing after the end, or when start failed before the peer existed.
    if (!finished_ && peer_) peer_->handler().notifyExclusive(cfg);
}

void DsConnection::shutdown(const QString& reason) {
    if (finished_) return;
    finished_ = true;
    if (probeTimer_) probeTimer_->stop();
    // The timer stops first so no tick reaches a peer that is being freed.
    peer_.reset();  // rolls back and leaves the configurations
    if (socket_) {
        // This removes every connection from the socket to this object, so the disconnected signal
        // that abort may raise queues nothing here.
        socket_->disconnect(this);
        socket_->abort();
    }
    context_.log().write(clientID_, QStringLiteral("connection closed: %1").arg(reason));
    emit finished(clientID_);
}
