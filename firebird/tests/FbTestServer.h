#pragma once
// A Firebird server of the caller's own, for tests and benchmarks: /usr/sbin/firebird
// started as a plain process with a private root folder (configuration, a copy of the
// security database with a user of its own, lock folder) on a free loopback port. It is
// stopped and its folder removed when the object dies. No system service is involved.
//
//     FbTestServer server;
//     if (!server.missing().isEmpty()) skip(server.missing());
//     const FbConnectParams data = server.createDatabase(QStringLiteral("data.fdb"));

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "FbConnectParams.h"

class FbTestServer {
public:
    struct Options {
        // Whether the server offers wire encryption (clients then use it by default).
        bool wireCrypt = true;
    };

    // The user the server knows, allowed to create databases.
    static inline const QString kUser = QStringLiteral("QAL");
    static inline const QString kPassword = QStringLiteral("qal-pw");

    FbTestServer() : FbTestServer(Options{}) {}
    // Prepares the root folder and starts the server; on failure missing() tells why.
    explicit FbTestServer(const Options& options);
    ~FbTestServer();
    FbTestServer(const FbTestServer&) = delete;
    FbTestServer& operator=(const FbTestServer&) = delete;

    // Empty when the server runs; else what is missing (a program, a file, the start).
    const QString& missing() const { return missing_; }
    quint16 port() const { return port_; }
    // "127.0.0.1/<port>:<root>/<fileName>": a database in the server's root folder.
    QString location(const QString& fileName) const;
    // Parameters that attach to that database as kUser.
    FbConnectParams database(const QString& fileName) const;
    // Creates the database through the server (WIN1252, dialect 3) and returns its
    // parameters; raises FbError when the server refuses.
    FbConnectParams createDatabase(const QString& fileName, bool forcedWrites = true) const;
    // Stops the server and removes its folder (the destructor does it too); for callers
    // that end with _Exit, which runs no destructor.
    void stop();

private:
    // Empty when done; else what failed.
    QString prepareRoot(const Options& options);
    QProcessEnvironment environment() const;
    void write(const QString& name, const QString& text) const;
    bool accepts() const;
    // Runs isql embedded on the root's security database with the script.
    bool runOnSecurityDatabase(const QByteArray& script) const;

    QTemporaryDir root_;
    QProcess server_;
    quint16 port_ = 0;
    QString missing_;
};
