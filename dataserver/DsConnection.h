#pragma once
// One client connection on a thread of its own: the thread owns the socket, the peer and,
// through the peer's handler, the connection's Firebird attachments and transactions, so a
// slow statement stalls only its own client. The connection probes its client at the
// probe interval and drops it when nothing has arrived for the drop time. When it ends
// (client gone, broken stream, dropped or server shutdown) its transactions are rolled
// back, it leaves its configurations and `finished` is emitted.

#include <QElapsedTimer>
#include <QObject>
#include <memory>

class DsPeer;
class DsServerContext;
class QTcpSocket;
class QTimer;

class DsConnection : public QObject {
    Q_OBJECT
public:
    DsConnection(DsServerContext& context, quint16 clientID, qintptr socketDescriptor);
    ~DsConnection() override;

    quint16 clientID() const { return clientID_; }

    // Runs on the connection's thread: takes over the socket and greets the client.
    void start();
    // Rolls back, closes the socket and finishes (queued from other threads).
    void shutdown(const QString& reason);
    // Tells the client it holds a configuration alone (queued from other threads).
    void notifyExclusive(const QString& cfg);

signals:
    void finished(quint16 clientID);

private:
    void readAvailable();
    void probeTick();

    DsServerContext& context_;
    const quint16 clientID_;
    const qintptr socketDescriptor_;
    std::unique_ptr<QTcpSocket> socket_;
    std::unique_ptr<QTimer> probeTimer_;
    std::unique_ptr<DsPeer> peer_;
    QElapsedTimer sinceLastData_;
    bool finished_ = false;
};
