// Request/reply round trips over loopback through the packet transport (TXTCPClientPack),
// against a raw QTcpSocket ping-pong of the same frames in the same run. Both clients talk
// to the same kind of echo peer, which greets with "$ID" and sends every frame back with
// its own running pack number; each client sends the next request from its reply handler.
// Last line: RESULT name=roundtrip value=<transport round trips/s> baseline=<raw round
// trips/s> ratio=<transport time / raw time>.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <cstdio>
#include <memory>

#include "TXBuffer.h"
#include "TXPackFrame.h"
#include "TXTCPClientPack.h"

namespace {

constexpr int kRoundTrips = 20000;
constexpr int kDataSizes[] = {16, 256, 4096};

// Echoes whole frames, re-stamped with its own pack numbers, after greeting with "$ID".
class EchoPeer {
public:
    EchoPeer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            auto queue = std::make_shared<TXBuffer>();
            auto packID = std::make_shared<quint16>(1);
            TXTCPPack id;
            id.command = QStringLiteral("$ID");
            id.data = "1";
            id.packID = (*packID)++;
            socket->write(TXPackFrame::encode(id));
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, queue, packID] {
                const QByteArray bytes = socket->readAll();
                queue->append(bytes.constData(), bytes.size());
                while (const char* field = queue->head(4)) {
                    const qsizetype length = qFromLittleEndian<quint32>(field);
                    const char* frame = queue->head(length);
                    if (!frame) break;
                    QByteArray reply(frame, length);
                    qToLittleEndian((*packID)++, reply.data() + length - 2);
                    socket->write(reply);
                    queue->remove(length);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    quint16 port() const { return server_.serverPort(); }

private:
    QTcpServer server_;
};

QByteArray requestData(int size) {
    return QByteArray(size, 'r');
}

// Round trips per second through TXTCPClientPack.
double transportRoundTrips(quint16 port, int dataSize) {
    TXTCPClientPack client;
    QEventLoop loop;
    int done = 0;
    QElapsedTimer clock;
    const QByteArray data = requestData(dataSize);
    client.OnIDReceived = [&](TXTCPClientPack* sender) {
        clock.start();
        sender->sendPack(0, QStringLiteral("ECHO"), data, QString());
    };
    client.OnPackReceive = [&](TXTCPClientPack* sender, TXTCPPack&) {
        if (++done == kRoundTrips)
            loop.quit();
        else
            sender->sendPack(0, QStringLiteral("ECHO"), data, QString());
    };
    client.setIP(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.activate(-1);
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    client.deactivate();
    return kRoundTrips / seconds;
}

// Round trips per second of the same frames on a bare QTcpSocket.
double rawRoundTrips(quint16 port, int dataSize) {
    QTcpSocket socket;
    QEventLoop loop;
    TXTCPPack request;
    request.command = QStringLiteral("ECHO");
    request.data = requestData(dataSize);
    const QByteArray frame = TXPackFrame::encode(request);
    int done = -1;  // the greeting comes first
    qsizetype buffered = 0;
    QElapsedTimer clock;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        buffered += socket.readAll().size();
        const qsizetype expected = done < 0 ? TXPackFrame::kMinLength + 3 + 1 : frame.size();
        if (buffered < expected) return;
        buffered -= expected;
        if (done < 0) clock.start();
        if (++done == kRoundTrips)
            loop.quit();
        else
            socket.write(frame);
    });
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    return kRoundTrips / (double(clock.nsecsElapsed()) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    EchoPeer peer;
    double transportTime = 0;
    double rawTime = 0;
    for (const int size : kDataSizes) {
        // Warm-up pass, then the measured pair.
        transportRoundTrips(peer.port(), size);
        const double transport = transportRoundTrips(peer.port(), size);
        const double raw = rawRoundTrips(peer.port(), size);
        transportTime += kRoundTrips / transport;
        rawTime += kRoundTrips / raw;
        std::printf("data %5d bytes: transport %8.0f round trips/s, raw %8.0f, ratio %.3f\n", size,
                    transport, raw, raw / transport);
    }
    const int total = kRoundTrips * int(std::size(kDataSizes));
    std::printf("RESULT name=roundtrip value=%.0f baseline=%.0f ratio=%.3f\n",
                total / transportTime, total / rawTime, transportTime / rawTime);
    return 0;
}
