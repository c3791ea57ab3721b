#pragma once
// The DataServer benchmarks' fixture: an in-process DataServer on a fresh embedded database
// and clients of the real classes, logged in, with a ready session; and, for the baselines,
// a private Firebird server on loopback with a database of its own. Both databases are
// throwaway ones without forced writes, so that a commit costs the same on either side and
// the disk's noise stays out of the comparison.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "DataServer.h"
#include "DsLog.h"
#include "DsSettings.h"
#include "FbAttachment.h"
#include "FbEmbedded.h"
#include "FbTestServer.h"
#include "TXDataClient.h"
#include "TXTCPClientPack.h"

namespace BenchDataServer {

// What must not outlive the benchmark (the Firebird server, the temporary folders): a
// benchmark ends with _Exit, which skips the embedded engine's exit handlers (see the
// dataserver's main) and every destructor with them.
inline std::vector<std::function<void()>>& atExit() {
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

[[noreturn]] inline void exitNow(int code) {
    std::fflush(nullptr);
    for (auto it = atExit().rbegin(); it != atExit().rend(); ++it) (*it)();
    std::_Exit(code);
}

[[noreturn]] inline void fail(const QString& why) {
    std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(why));
    exitNow(1);
}

// Runs the event loop until done; a benchmark whose answers stop coming fails. The loop
// sleeps while nothing happens (processEvents with a time limit would poll instead, and a
// polling client steals the processor from the server it measures).
inline void runUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer waited;
    waited.start();
    QTimer wake;  // ends each wait in time to check the limit
    wake.start(100);
    while (!done()) {
        if (waited.elapsed() > timeoutMs) fail(QStringLiteral("no answer from the DataServer"));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// A DataServer listening on a free loopback port of a fresh data folder; its default
// configuration's database is embedded in this process.
struct Server {
    QTemporaryDir folder;
    DsSettings settings;
    DsLog log;
    DataServer server;

    Server()
        : settings(prepare(folder)),
          log(folder.filePath(QStringLiteral("dataserver.log"))),
          server(settings, log) {
        atExit().push_back([this] { folder.remove(); });
        server.listen();
    }

    const FbConnectParams& database() const { return settings.configurations().front().database; }

    static DsSettings prepare(const QTemporaryDir& dir) {
        FbEmbedded::useLockFolder(dir.filePath(QStringLiteral("locks")));
        DsSettings s =
            DsSettings::createDefault(dir.filePath(QStringLiteral("dataserver.ini")), dir.path());
        s.setListen(QStringLiteral("127.0.0.1:0"));
        // Created here without forced writes; the server opens the existing file.
        FbConnectParams database = s.configurations().front().database;
        database.forcedWrites = false;
        FbAttachment created(database, FbAttachment::Mode::Create);
        return s;
    }
};

// A client connected to port, with the default configuration checked and a ready session.
struct Client {
    TXTCPClientPack pack;
    TXDataClient client;
    TXSQLSession* session = nullptr;

    explicit Client(quint16 port) {
        client.setTCPClientPack(&pack);
        client.setDefaultCFG(QStringLiteral("ZOVOZAVAZIZ"));
        pack.setIP(QStringLiteral("127.0.0.1"));
        pack.setPort(port);
        pack.activate(-1);
        runUntil([&] { return pack.clientID() != 0; });
        bool checked = false;
        client.OnAuthCheck = [&](TXDataClient*, const QString&, bool ok, int) {
            if (!ok) fail(QStringLiteral("the configuration check was refused"));
            checked = true;
        };
        client.checkCFG(QString(), QString());
        runUntil([&] { return checked; });
        client.OnAuthCheck = nullptr;
        session = client.createSession(QStringLiteral("bench"), QString(), {}, nullptr);
        runUntil([&] { return session->state() == ssReady || session->state() == ssCreateError; });
        if (session->state() != ssReady)
            fail(QStringLiteral("no session: ") + session->errorText());
        // From here on a lost connection or an error notice fails the benchmark.
        pack.OnDisconnect = [](TXCustomTCPClient*) { fail(QStringLiteral("connection lost")); };
        client.OnErrorMessage = [](TXDataClient*, const QString& notice, TXData&) {
            fail(QStringLiteral("error notice ") + notice);
        };
    }
    ~Client() { close(); }

    // Disconnects (without failing).
    void close() {
        pack.OnDisconnect = nullptr;
        client.OnErrorMessage = nullptr;
        pack.deactivate();
    }
};

// A Firebird server of the benchmark's own on loopback, without wire encryption (the
// DataServer's packets travel in the clear too), with one database.
struct LoopbackFirebird {
    FbTestServer server{FbTestServer::Options{.wireCrypt = false}};
    FbConnectParams database;

    LoopbackFirebird() {
        atExit().push_back([this] { server.stop(); });
        if (!server.missing().isEmpty())
            fail(QStringLiteral("no Firebird server: ") + server.missing());
        database = server.createDatabase(QStringLiteral("baseline.fdb"), false);
    }
};

}  // namespace BenchDataServer
