/*
 * Accepts loopback connections and, on each readyRead of a socket, tries to handle one request.
 * serve waits until the blank line ending the header block has arrived, then records the method,
 * path and lower-cased headers. It writes the route's bytes, or a 404, and closes the connection.
 * Sockets delete themselves when they disconnect.
 */
#include "TestHttpServer.h"

#include <QTcpSocket>

TestHttpServer::TestHttpServer() {
    // Port 0 lets the system choose a free port, which port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { serve(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QByteArray TestHttpServer::answer(const QByteArray& status, const QByteArray& body,
                                  qint64 announcedLength, const QByteArray& extraHeaders) {
    QByteArray out = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extraHeaders;
    // With -2 no Content-Length is written; -1 uses the body size, e.g. body "abc" gives 3; any
    // other value is written as given, even if the body is shorter.
    if (announcedLength != -2)
        out += "Content-Length: " +
               QByteArray::number(announcedLength == -1 ? body.size() : announcedLength) + "\r\n";
    return out + "\r\n" + body;
}

void TestHttpServer::serve(QTcpSocket* socket) {
    // GET requests carry no body: the request is complete with its header block
    if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n")) return;
    const QList<QByteArray> lines = socket->readAll().split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] =
                lines[i].mid(colon + 1).trimmed();
    }
    requests_.push_back(request);
    const auto route = routes_.find(request.path);
    socket->write(route != routes_.end() ? (*route)(request)
                                         : answer("404 Not Found", "no such file"));
    socket->disconnectFromHost();
}
