// A select of 100,000 rows through the DataServer (in this process, on an embedded
// database in a temporary folder) and the real client classes, against reading the same
// rows straight from Firebird with FbStatement in the same run: what the server, the row
// blocks and the client's record list add to the database's own reading.
// Last line: RESULT name=ds_select value=<rows/s through the server> baseline=<rows/s read
// directly> ratio=<server time / direct time>.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "BenchDataServer.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "TXDataClient.h"

namespace {

constexpr int kRows = 100000;
constexpr int kPasses = 3;
const QString kSelect = QStringLiteral("SELECT ID, NOME, VALOR, CRIADO FROM LINHA ORDER BY ID");

using BenchDataServer::runUntil;

void fill(const FbConnectParams& database) {
    FbAttachment attachment(database);
    FbTransaction ddl(attachment);
    ddl.execute(
        QStringLiteral("CREATE TABLE LINHA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                       "VALOR NUMERIC(15,2), CRIADO TIMESTAMP)"));
    ddl.commit();
    FbTransaction rows(attachment);
    rows.execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO LINHA VALUES (:I, 'nome da linha ' || :I, :I / 7.0, "
                       "CURRENT_TIMESTAMP); I = I + 1; END END")
            .arg(kRows));
    rows.commit();
}

// Seconds to read every row directly.
double readDirectly(const FbConnectParams& database) {
    FbAttachment attachment(database);
    QElapsedTimer clock;
    clock.start();
    FbTransaction transaction(attachment, FbTransaction::Isolation::Snapshot);
    FbStatement select(transaction, kSelect);
    select.execute();
    int rows = 0;
    while (select.fetch()) {
        for (int i = 0; i < select.columnCount(); ++i) (void)select.value(i);
        ++rows;
    }
    if (rows != kRows) std::abort();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Seconds to select every row through the server into a client record list.
double readThroughServer(TXDataClient& client, TXSQLSession& session, int pass) {
    const QString id = QStringLiteral("bench%1").arg(pass);
    bool done = false;
    session.addNotify(
        [&](TXSQLSession* s) {
            if (s->statementId() == id && (s->state() == ssSelectDone || s->state() == ssSQLError))
                done = true;
        },
        &done);
    QElapsedTimer clock;
    clock.start();
    session.currentSQL().setSQL(kSelect);
    session.execSelect(id);
    runUntil([&] { return done; });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (session.findSQL(id)->loadedCount() != kRows) std::abort();
    session.freeSQL(id);
    session.removeNotify(&done);
    (void)client;
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDataServer::Server ds;
    const FbConnectParams database = ds.settings.configurations().front().database;
    fill(database);
    BenchDataServer::Client bench(ds.server.port());
    TXDataClient& client = bench.client;
    TXSQLSession* session = bench.session;

    readThroughServer(client, *session, -1);  // warm-up
    readDirectly(database);
    double serverTime = 0;
    double directTime = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        const double viaServer = readThroughServer(client, *session, pass);
        const double direct = readDirectly(database);
        serverTime += viaServer;
        directTime += direct;
        std::printf("pass %d: server %8.0f rows/s, direct %8.0f rows/s, ratio %.2f\n", pass,
                    kRows / viaServer, kRows / direct, viaServer / direct);
    }
    bench.pack.deactivate();
    ds.server.stop();
    const double rows = double(kRows) * kPasses;
    std::printf("RESULT name=ds_select value=%.0f baseline=%.0f ratio=%.3f\n", rows / serverTime,
                rows / directTime, serverTime / directTime);
    std::fflush(nullptr);
    std::_Exit(0);  // see dataserver's main: the embedded engine's exit handlers are skipped
}
