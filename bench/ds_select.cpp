// A select of 100,000 rows of six columns of mixed types (integer, text, decimal, double,
// timestamp, fixed text with nulls): through the DataServer into a client record list
// (the real client classes against the real server code, in this process; every row
// block received), against fetching the same rows, each value read, with a Firebird
// client over Firebird's own remote protocol. Also prints the time from the request to
// the first row block (first row for the baseline).
//
// Where the databases run: the DataServer opens its database with the embedded engine,
// as a one-machine installation does, and the baseline reads from a Firebird server that
// the benchmark starts on loopback. Each side thus has one network hop between the client
// and the process that reads the rows, and one engine reading a database of the same
// contents and settings. The DataServer also counts the rows first (its "FETCHSTRUCT"
// carries the exact total); that work is part of what is measured.
//
// The two sides run in alternating passes, so that the load of the machine hits both.
// Last line: RESULT name=ds_select value=<rows/s through the DataServer>
// baseline=<rows/s over the remote protocol> ratio=<DataServer time / baseline time>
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

constexpr int kRows = 100000;
constexpr int kPasses = 5;
const QString kSelect =
    QStringLiteral("SELECT ID, NOME, VALOR, PESO, CRIADO, CODIGO FROM LINHA ORDER BY ID");

using BenchDataServer::fail;
using BenchDataServer::runUntil;

struct Timing {
    double firstBlock = 0;  // seconds to the first rows
    double all = 0;         // seconds to the last row
};

void fill(const FbConnectParams& database) {
    FbAttachment attachment(database);
    FbTransaction ddl(attachment);
    ddl.execute(
        QStringLiteral("CREATE TABLE LINHA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                       "VALOR NUMERIC(15,2), PESO DOUBLE PRECISION, CRIADO TIMESTAMP, "
                       "CODIGO CHAR(8))"));
    ddl.commit();
    FbTransaction rows(attachment);
    rows.execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO LINHA VALUES (:I, 'nome da linha ' || :I, :I / 7.0, :I * 0.37, "
                       "DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 08:00:00'), "
                       "IIF(MOD(:I, 10) = 0, NULL, 'C' || MOD(:I, 9973))); I = I + 1; END END")
            .arg(kRows));
    rows.commit();
}

// Reads every row over the remote protocol, each value as the client's variant.
Timing overRemoteProtocol(FbAttachment& attachment) {
    Timing timing;
    QElapsedTimer clock;
    clock.start();
    FbTransaction transaction(attachment, FbTransaction::Isolation::Snapshot);
    FbStatement select(transaction, kSelect);
    select.execute();
    int rows = 0;
    while (select.fetch()) {
        if (rows == 0) timing.firstBlock = double(clock.nsecsElapsed()) / 1e9;
        for (int i = 0; i < select.columnCount(); ++i) (void)select.value(i);
        ++rows;
    }
    transaction.commit();
    timing.all = double(clock.nsecsElapsed()) / 1e9;
    if (rows != kRows) fail(QStringLiteral("the baseline read %1 rows").arg(rows));
    return timing;
}

// Selects every row through the DataServer into the session's record list.
Timing throughServer(TXSQLSession& session, int pass) {
    const QString id = QStringLiteral("sel%1").arg(pass);
    Timing timing;
    QElapsedTimer clock;
    bool done = false;
    session.addNotify(
        [&](TXSQLSession* s) {
            if (s->statementId() != id) return;
            if (s->state() == ssSQLError) fail(QStringLiteral("select failed: ") + s->errorText());
            if (s->state() == ssFetch && timing.firstBlock == 0)
                timing.firstBlock = double(clock.nsecsElapsed()) / 1e9;
            if (s->state() == ssSelectDone) done = true;
        },
        &done);
    clock.start();
    session.currentSQL().setSQL(kSelect);
    session.execSelect(id);
    runUntil([&] { return done; });
    timing.all = double(clock.nsecsElapsed()) / 1e9;
    const int loaded = session.findSQL(id)->loadedCount();
    if (loaded != kRows) fail(QStringLiteral("the DataServer delivered %1 rows").arg(loaded));
    session.freeSQL(id);
    session.removeNotify(&done);
    return timing;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDataServer::LoopbackFirebird firebird;
    BenchDataServer::Server ds;
    fill(firebird.database);
    fill(ds.database());
    FbAttachment remote(firebird.database);
    BenchDataServer::Client bench(ds.server.port());

    throughServer(*bench.session, -1);  // warm-up of both sides
    overRemoteProtocol(remote);
    std::vector<double> serverTimes, remoteTimes, serverFirst, remoteFirst, ratios;
    for (int pass = 0; pass < kPasses; ++pass) {
        const Timing viaServer = throughServer(*bench.session, pass);
        const Timing viaRemote = overRemoteProtocol(remote);
        serverTimes.push_back(viaServer.all);
        remoteTimes.push_back(viaRemote.all);
        serverFirst.push_back(viaServer.firstBlock);
        remoteFirst.push_back(viaRemote.firstBlock);
        ratios.push_back(viaServer.all / viaRemote.all);
        std::printf(
            "pass %d: DataServer %7.0f rows/s (first block %5.1f ms), remote protocol %7.0f rows/s "
            "(first row %5.1f ms), ratio %.2f\n",
            pass, kRows / viaServer.all, viaServer.firstBlock * 1e3, kRows / viaRemote.all,
            viaRemote.firstBlock * 1e3, ratios.back());
    }
    bench.close();
    ds.server.stop();
    const double serverTime = BenchTiming::median(serverTimes);
    const double remoteTime = BenchTiming::median(remoteTimes);
    std::printf("first block: DataServer %.1f ms, remote protocol %.1f ms (medians)\n",
                BenchTiming::median(serverFirst) * 1e3, BenchTiming::median(remoteFirst) * 1e3);
    std::printf("ratio per pass: %.2f .. %.2f\n", *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("RESULT name=ds_select value=%.0f baseline=%.0f ratio=%.3f\n", kRows / serverTime,
                kRows / remoteTime, serverTime / remoteTime);
    BenchDataServer::exitNow(0);
}
