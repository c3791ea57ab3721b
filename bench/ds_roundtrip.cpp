// Request/reply round trips through the DataServer (in this process, on a fresh embedded
// database): a session asks again and again for a semaphore it holds, which the server
// answers without touching the database, so the time is the transport, the connection
// thread and the dispatch. The baseline is a bare socket ping-pong of a frame of the same
// size against an echo server on a thread of its own, in the same run.
// Last line: RESULT name=ds_roundtrip value=<round trips/s through the server>
// baseline=<raw round trips/s> ratio=<server time / raw time>.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cstdio>

#include "BenchDataServer.h"
#include "SessMessages.h"
#include "TXData.h"
#include "TXPackFrame.h"

namespace {

constexpr int kRoundTrips = 20000;

using BenchDataServer::runUntil;

// Seconds for kRoundTrips semaphore requests through the server.
double throughServer(TXSQLSession& session) {
    int done = 0;
    QElapsedTimer clock;
    session.addNotify(
        [&](TXSQLSession* s) {
            if (s->state() != ssSemaphoreAcquired) std::abort();
            if (++done < kRoundTrips)
                s->semaphoreAcquire(QStringLiteral("SMF_PRJ"), {}, QStringLiteral("1"), false,
                                    false);
        },
        &done);
    clock.start();
    session.semaphoreAcquire(QStringLiteral("SMF_PRJ"), {}, QStringLiteral("1"), false, false);
    runUntil([&] { return done == kRoundTrips; });
    session.removeNotify(&done);
    return double(clock.nsecsElapsed()) / 1e9;
}

// An echo server on a thread of its own, as the DataServer runs each connection.
class EchoThread {
public:
    EchoThread() {
        thread_.start();
        QMetaObject::invokeMethod(
            context_,
            [this] {
                server_ = new QTcpServer;
                server_->listen(QHostAddress::LocalHost, 0);
                QObject::connect(server_, &QTcpServer::newConnection, server_, [this] {
                    QTcpSocket* peer = server_->nextPendingConnection();
                    QObject::connect(peer, &QTcpSocket::readyRead, peer,
                                     [peer] { peer->write(peer->readAll()); });
                });
                port_ = server_->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~EchoThread() {
        QMetaObject::invokeMethod(
            context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        delete context_;
    }
    quint16 port() const { return port_; }

private:
    QThread thread_;
    QObject* context_ = [this] {
        auto* object = new QObject;
        object->moveToThread(&thread_);
        return object;
    }();
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
};

// Seconds for kRoundTrips echoes of a frame of frameSize bytes on bare sockets.
double rawEcho(qsizetype frameSize) {
    EchoThread echo;
    QTcpSocket socket;
    const QByteArray frame(frameSize, 'f');
    int done = 0;
    qsizetype buffered = 0;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        buffered += socket.readAll().size();
        while (buffered >= frameSize) {
            buffered -= frameSize;
            if (++done == kRoundTrips) return loop.quit();
            socket.write(frame);
        }
    });
    QElapsedTimer clock;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
        clock.start();
        socket.write(frame);
    });
    socket.connectToHost(QHostAddress::LocalHost, echo.port());
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDataServer::Server ds;
    BenchDataServer::Client bench(ds.server.port());
    TXSQLSession* session = bench.session;

    // The request frame: service, command and body as the session sends them.
    TXData body;
    SessMessages::SemaphoreAcquireRequest{{0, QStringLiteral("ZOVOZAVAZIZ"), 1},
                                          QStringLiteral("SMF_PRJ"),
                                          {},
                                          QStringLiteral("1"),
                                          false,
                                          false}
        .write(body);
    TXTCPPack request;
    request.service = SessMessages::kService;
    request.command = SessMessages::kSemaphoreAcquire;
    request.data = body.finish();
    const qsizetype frameSize = TXPackFrame::encode(request).size();

    throughServer(*session);  // warm-up
    const double serverTime = throughServer(*session);
    const double rawTime = rawEcho(frameSize);
    bench.pack.deactivate();
    ds.server.stop();
    std::printf("frame %lld bytes: server %.0f round trips/s, raw %.0f\n", (long long)frameSize,
                kRoundTrips / serverTime, kRoundTrips / rawTime);
    std::printf("RESULT name=ds_roundtrip value=%.0f baseline=%.0f ratio=%.3f\n",
                kRoundTrips / serverTime, kRoundTrips / rawTime, serverTime / rawTime);
    std::fflush(nullptr);
    std::_Exit(0);  // see dataserver's main: the embedded engine's exit handlers are skipped
}
