// Round trips of a one-row UPDATE: through the DataServer, a "COMMAND" answered by "FETCH"
// (the real client classes against the real server code, in this process), against the
// same statement run by a Firebird client over Firebird's own remote protocol.
//
// Where the databases run: the DataServer opens its database with the embedded engine,
// as a one-machine installation does, and the baseline talks to a Firebird server that the
// benchmark starts on loopback. Each side thus has one network hop between the client and
// the process that runs the SQL, and one engine doing the same work on a database of the
// same contents and settings (no forced writes on either). Both run the statement as the
// DataServer runs a command outside a transaction: start a transaction, prepare, bind the
// key, execute, commit; a client of the remote protocol waits for the server at the
// start, the prepare, the execution and the commit, the DataServer's client once for the
// whole command.
//
// The two sides run in alternating passes, so that the load of the machine hits both.
// Last line: RESULT name=ds_roundtrip value=<round trips/s through the DataServer>
// baseline=<round trips/s over the remote protocol> ratio=<DataServer time / baseline time>
// (medians of the passes).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "BenchDataServer.h"
#include "BenchTiming.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"

namespace {

constexpr int kRoundTrips = 2000;
constexpr int kPasses = 5;
const QString kUpdate = QStringLiteral("UPDATE CONTADOR SET VALOR = VALOR + 1 WHERE ID = %1");

using BenchDataServer::fail;
using BenchDataServer::runUntil;

void prepareTable(const FbConnectParams& database) {
    FbAttachment attachment(database);
    FbTransaction ddl(attachment);
    ddl.execute(
        QStringLiteral("CREATE TABLE CONTADOR (ID INTEGER NOT NULL PRIMARY KEY, VALOR INTEGER)"));
    ddl.commit();
    FbTransaction row(attachment);
    row.execute(QStringLiteral("INSERT INTO CONTADOR VALUES (1, 0)"));
    row.commit();
}

// Seconds for kRoundTrips updates through the DataServer, each sent when the last is done.
double throughServer(TXSQLSession& session) {
    int done = 0;
    // A command's id is free again only after its outcome was told, so each gets its own.
    const auto send = [&] {
        session.currentSQL().setSQL(kUpdate.arg(QStringLiteral(":ID")));
        session.currentSQL().setParamInteger(QStringLiteral("ID"), 1);
        session.execCommand(QString::number(done));
    };
    session.addNotify(
        [&](TXSQLSession* s) {
            if (s->state() == ssSQLError) fail(QStringLiteral("update failed: ") + s->errorText());
            if (s->state() == ssCommandDone && ++done < kRoundTrips) send();
        },
        &done);
    QElapsedTimer clock;
    clock.start();
    send();
    runUntil([&] { return done == kRoundTrips; });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    session.removeNotify(&done);
    return seconds;
}

// Seconds for kRoundTrips updates over Firebird's remote protocol.
double overRemoteProtocol(FbAttachment& attachment) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRoundTrips; ++i) {
        FbTransaction transaction(attachment);
        FbStatement update(transaction, kUpdate.arg(QStringLiteral("?")));
        update.setInt(0, 1);
        update.execute();
        transaction.commit();
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDataServer::LoopbackFirebird firebird;
    BenchDataServer::Server ds;
    prepareTable(firebird.database);
    prepareTable(ds.database());
    FbAttachment remote(firebird.database);
    BenchDataServer::Client bench(ds.server.port());

    throughServer(*bench.session);  // warm-up of both sides
    overRemoteProtocol(remote);
    std::vector<double> serverTimes;
    std::vector<double> remoteTimes;
    std::vector<double> ratios;
    for (int pass = 0; pass < kPasses; ++pass) {
        serverTimes.push_back(throughServer(*bench.session));
        remoteTimes.push_back(overRemoteProtocol(remote));
        ratios.push_back(serverTimes.back() / remoteTimes.back());
        std::printf("pass %d: DataServer %6.0f round trips/s, remote protocol %6.0f, ratio %.2f\n",
                    pass, kRoundTrips / serverTimes.back(), kRoundTrips / remoteTimes.back(),
                    ratios.back());
    }
    bench.close();
    ds.server.stop();
    const double serverTime = BenchTiming::median(serverTimes);
    const double remoteTime = BenchTiming::median(remoteTimes);
    std::printf("ratio per pass: %.2f .. %.2f\n", *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("RESULT name=ds_roundtrip value=%.0f baseline=%.0f ratio=%.3f\n",
                kRoundTrips / serverTime, kRoundTrips / remoteTime, serverTime / remoteTime);
    BenchDataServer::exitNow(0);
}
