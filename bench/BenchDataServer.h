#pragma once
// The DataServer benchmarks' fixture: an in-process DataServer on a fresh embedded database
// and one client of the real classes, logged in, with a ready session.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "DataServer.h"
#include "DsLog.h"
#include "DsSettings.h"
#include "FbEmbedded.h"
#include "TXDataClient.h"
#include "TXTCPClientPack.h"

namespace BenchDataServer {

inline void runUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// A DataServer listening on a free loopback port of a fresh data folder.
struct Server {
    QTemporaryDir folder;
    DsSettings settings;
    DsLog log;
    DataServer server;

    Server()
        : settings(prepare(folder)),
          log(folder.filePath(QStringLiteral("dataserver.log"))),
          server(settings, log) {
        server.listen();
    }

    static DsSettings prepare(const QTemporaryDir& dir) {
        FbEmbedded::useLockFolder(dir.filePath(QStringLiteral("locks")));
        DsSettings s =
            DsSettings::createDefault(dir.filePath(QStringLiteral("dataserver.ini")), dir.path());
        s.setListen(QStringLiteral("127.0.0.1:0"));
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
            if (!ok) std::abort();
            checked = true;
        };
        client.checkCFG(QString(), QString());
        runUntil([&] { return checked; });
        session = client.createSession(QStringLiteral("bench"), QString(), {}, nullptr);
        runUntil([&] { return session->state() == ssReady; });
    }
};

}  // namespace BenchDataServer
