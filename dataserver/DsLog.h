#pragma once
// The DataServer's log: one line per event ("yyyy-MM-dd HH:mm:ss [client] text"), written
// from every connection thread. Connections, authentications, upgrade steps and errors are
// logged; passwords and statement parameter values never are.

#include <QFile>
#include <QMutex>
#include <QString>

class DsLog {
public:
    // An empty path logs to standard error.
    explicit DsLog(const QString& path = {});
    DsLog(const DsLog&) = delete;
    DsLog& operator=(const DsLog&) = delete;

    // client 0 marks the server's own events.
    void write(quint16 client, const QString& text);

private:
    QMutex mutex_;
    QFile file_;
};
