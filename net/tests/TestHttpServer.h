#pragma once
// A small HTTP/1.1 server for tests on a free loopback port. Each request is answered with the
// raw bytes that the route of its path returns (status line, headers and body as written,
// so a test can announce a length that the body does not have), and the connection is
// closed after the answer. Unknown paths get 404. Requests are recorded.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <vector>

class TestHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names lower case
    };
    using Route = std::function<QByteArray(const Request& request)>;

    TestHttpServer();

    quint16 port() const { return server_.serverPort(); }
    QString baseURL() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    void route(const QByteArray& path, Route answer) { routes_[path] = std::move(answer); }
    // A route that always answers the same bytes.
    void route(const QByteArray& path, const QByteArray& answer) {
        route(path, [answer](const Request&) { return answer; });
    }
    const std::vector<Request>& requests() const { return requests_; }

    // "HTTP/1.1 <status>" with Content-Length (unless announcedLength is -2: none; -1: the
    // body's size) and the body.
    static QByteArray answer(const QByteArray& status, const QByteArray& body,
                             qint64 announcedLength = -1, const QByteArray& extraHeaders = {});

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QByteArray, Route> routes_;
    std::vector<Request> requests_;
};
