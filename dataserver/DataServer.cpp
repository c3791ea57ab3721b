/*
 * Accepts TCP clients and runs each one on a thread of its own. The nested Listener passes every
 * new socket descriptor to accept. accept picks a 16-bit client id, builds a DsConnection, moves
 * it to a new QThread and records both in connections_ under mutex_. When a connection finishes,
 * connectionFinished removes its entry and quits its thread, and both objects are then deleted.
 * The shared context reports exclusive locks through notifyExclusive, which forwards each one as a
 * queued call on the holder's thread. stop closes the listener, queues a shutdown to every
 * connection and waits for all their threads; the destructor calls it.
 */
#include "DataServer.h"

#include <QTcpServer>
#include <QThread>

#include "DsConnection.h"
#include "DsDatabase.h"
#include "FbAttachment.h"
#include "XException.h"

class DataServer::Listener : public QTcpServer {
public:
    explicit Listener(DataServer& server) : server_(server) {}

protected:
    // Runs on the thread that owns the listener. The raw descriptor is passed on as it is, for the
    // DsConnection built in accept to take over.
    void incomingConnection(qintptr socketDescriptor) override { server_.accept(socketDescriptor); }

private:
    DataServer& server_;
};

DataServer::DataServer(const DsSettings& settings, DsLog& log) : context_(settings, log) {
    // The context reports the client id that holds the exclusive lock, together with the
    // configuration name.
    context_.setOnExclusive(
        [this](quint16 holder, const QString& cfg) { notifyExclusive(holder, cfg); });
}

DataServer::~DataServer() {
    stop();
}

void DataServer::listen() {
    const DsSettings& settings = context_.settings();
    const QHostAddress address(settings.listenAddress());
    // Only a loopback address may serve configurations with an empty password. Any other address
    // is refused before a database is opened or a socket bound.
    if (!address.isLoopback()) {
        for (const DsConfiguration& cfg : settings.configurations())
            if (cfg.hasEmptyPassword())
                throw XException(
                    QStringLiteral("Configuration %1 has no password: set one with --set-password "
                                   "before listening on %2")
                        .arg(cfg.name, settings.listenAddress()));
    }
    // Every database is opened once first (a missing file is created), so that a wrong
    // setting shows in the log at start rather than at the first client's login.
    for (const DsConfiguration& cfg : settings.configurations()) {
        // A database that fails to open is logged with the first line of its error and does not
        // stop the server from listening.
        try {
            DsDatabase::open(cfg);
        } catch (const XException& e) {
            context_.log().write(
                0, QStringLiteral("configuration %1: the database cannot be opened: %2")
                       .arg(cfg.name, e.message().section(QLatin1Char('\n'), 0, 0)));
        }
    }
    // The listener exists only from here on, so port() stays 0 until this point. A failed listen
    // raises with the socket's error text.
    listener_ = std::make_unique<Listener>(*this);
    if (!listener_->listen(address, settings.listenPort()))
        throw XException(QStringLiteral("Cannot listen on %1:%2: %3")
                             .arg(settings.listenAddress())
                             .arg(settings.listenPort())
                             .arg(listener_->errorString()));
    context_.log().write(
        0, QStringLiteral("listening on %1:%2").arg(settings.listenAddress()).arg(port()));
}

quint16 DataServer::port() const {
    // Gives 0 before listen and after stop, since stop resets the listener.
    return listener_ ? listener_->serverPort() : 0;
}

int DataServer::connectionCount() const {
    const QMutexLocker lock(&mutex_);
    return int(connections_.size());
}

// Called with mutex_ held by accept. nextID_ wraps past 65535 to 0 and is then set to 1, so after
// handing out 65535 the next candidate is 1. An id still present in connections_ is passed over.
quint16 DataServer::nextClientID() {
    // Ids travel in 16 bits: skip 0 and the ids still in use.
    for (;;) {
        const quint16 id = nextID_++;
        if (nextID_ == 0) nextID_ = 1;
        if (id != 0 && !connections_.count(id)) return id;
    }
}

void DataServer::accept(qintptr socketDescriptor) {
    const QMutexLocker lock(&mutex_);
    const quint16 id = nextClientID();
    auto* thread = new QThread;
    auto* connection = new DsConnection(context_, id, socketDescriptor);
    // The connection is moved before the thread starts, so start, reached through the started
    // signal, runs on the new thread.
    connection->moveToThread(thread);
    connect(thread, &QThread::started, connection, &DsConnection::start);
    // DirectConnection runs connectionFinished on the connection's own thread, which is why that
    // method locks mutex_.
    connect(connection, &DsConnection::finished, this, &DataServer::connectionFinished,
            Qt::DirectConnection);
    // The connection is freed on its own thread as that ends, the thread object later by
    // the main thread.
    connect(thread, &QThread::finished, connection, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The entry is recorded before the thread starts, so even a connection that finishes at once
    // finds it.
    connections_[id] = Running{connection, thread};
    thread->start();
}

// Runs on the connection's thread, as its last act.
void DataServer::connectionFinished(quint16 clientID) {
    QThread* thread = nullptr;
    {
        const QMutexLocker lock(&mutex_);
        const auto it = connections_.find(clientID);
        // An id no longer in the map was already removed, and nothing more is done.
        if (it == connections_.end()) return;
        thread = it->second.thread;
        connections_.erase(it);
    }
    // quit is called only after the lock is released. The thread's finished signal then schedules
    // deletion of both the connection and the thread.
    thread->quit();
}

void DataServer::notifyExclusive(quint16 holder, const QString& cfg) {
    const QMutexLocker lock(&mutex_);
    const auto it = connections_.find(holder);
    if (it == connections_.end()) return;
    DsConnection* connection = it->second.connection;
    // Queued, so the connection's notifyExclusive runs on its own thread; cfg is captured by
    // value.
    QMetaObject::invokeMethod(
        connection, [connection, cfg] { connection->notifyExclusive(cfg); }, Qt::QueuedConnection);
}

void DataServer::stop() {
    if (listener_) {
        // Closing the listener first stops new clients from arriving while the running ones are
        // shut down.
        listener_->close();
        listener_.reset();
        context_.log().write(0, QStringLiteral("stopping"));
    }
    std::vector<QThread*> threads;
    {
        const QMutexLocker lock(&mutex_);
        for (auto& [id, running] : connections_) {
            DsConnection* connection = running.connection;
            // Each shutdown is queued to its connection's thread with the reason "server
            // shutdown".
            QMetaObject::invokeMethod(
                connection,
                [connection] { connection->shutdown(QStringLiteral("server shutdown")); },
                Qt::QueuedConnection);
            threads.push_back(running.thread);
        }
    }
    // The waits happen after mutex_ is released. Each finishing connection calls
    // connectionFinished, which needs mutex_ to remove its entry.
    for (QThread* thread : threads) thread->wait();
}
