#pragma once
// The DataServer: listens for clients and runs each connection on a thread of its own
// (DsConnection), sharing the configurations' state (DsServerContext) between them. It
// refuses to listen on an address other than loopback while any configuration has no
// password. stop() ends every connection (rolling back their transactions) and waits for
// their threads.

#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <map>
#include <memory>

#include "DsServerContext.h"

class DsConnection;
class QTcpServer;
class QThread;

class DataServer : public QObject {
    Q_OBJECT
public:
    DataServer(const DsSettings& settings, DsLog& log);
    ~DataServer() override;

    // Starts listening on the settings' address; raises XException when it cannot.
    void listen();
    quint16 port() const;
    // Ends every connection and waits for their threads.
    void stop();
    int connectionCount() const;
    DsServerContext& context() { return context_; }

private:
    class Listener;
    void accept(qintptr socketDescriptor);
    quint16 nextClientID();
    void connectionFinished(quint16 clientID);
    void notifyExclusive(quint16 holder, const QString& cfg);

    DsServerContext context_;
    std::unique_ptr<Listener> listener_;
    mutable QMutex mutex_;  // guards connections_ and nextID_
    struct Running {
        DsConnection* connection;
        QThread* thread;
    };
    std::map<quint16, Running> connections_;
    quint16 nextID_ = 1;
};
