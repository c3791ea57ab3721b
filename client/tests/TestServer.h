#pragma once
// The dataserver program on a fresh temporary database and a free loopback port, and a
// plain SQL client of the real client classes to prepare and inspect the database.
#include <QStringList>
#include <functional>
#include <memory>

#include "DsTestSupport.h"
#include "TXDataClient.h"
#include "TXSQLSession.h"
#include "TXTCPClientPack.h"

// The dataserver program on a fresh temporary folder, shared with the server's own tests.
using TestServer = DsServerProcess;

class SqlClient {
public:
    explicit SqlClient(quint16 port);
    ~SqlClient();
    bool isReady() const { return session_ && session_->ssid() >= 0; }
    // Runs a command; answers the error text ("" on success).
    QString command(const QString& sql, const std::function<void(TXSQL&)>& params = {});
    // The values of one column of a select, as text; error receives a failure's text.
    QStringList column(const QString& sql, const QString& field, QString* error = nullptr);

private:
    // Waits for the outcome of id; answers the error text.
    QString wait(const QString& id);

    TXTCPClientPack pack_;
    TXDataClient dc_;
    TXSQLSession* session_ = nullptr;
    bool checked_ = false;
    QString doneId_;
    QString errorId_;
    QString errorText_;
    int nextId_ = 0;
};

// Processes events until condition holds or timeoutMs pass; answers whether it held.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000);
