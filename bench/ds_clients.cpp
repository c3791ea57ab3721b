// Many clients at once against one DataServer: 50 clients of the real classes, each on its
// own connection and session, run short transactions back to back for 10 seconds: start,
// update the client's own row, commit (two requests: the "tsStart" update and the
// "tsCommit" command). Prints the throughput and the 99th percentile of the transactions'
// latency. Any error (a refused statement, a lost connection) fails the benchmark.
//
// Where the database runs: embedded in this process, opened by the DataServer as a
// one-machine installation does, without forced writes (so that the server, not the disk,
// is measured). The clients run on the main thread, the DataServer's connections on their
// own threads, as in production.
//
// The baseline is the same workload with one client, run for half the time before and half
// after the 50 clients, so that a change of the machine's load hits both.
// Last line: RESULT name=ds_clients value=<transactions/s with 50 clients>
// baseline=<transactions/s with 1 client> ratio=<value/baseline>.
// Usage: ds_clients [seconds]   (default 10)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchDataServer.h"
#include "FbAttachment.h"
#include "FbTransaction.h"

namespace {

constexpr int kClients = 50;
const QString kUpdate = QStringLiteral("UPDATE CONTA SET SALDO = SALDO + 1 WHERE ID = :ID");
const QString kUpdateId = QStringLiteral("upd");
const QString kCommitId = QStringLiteral("fim");

using BenchDataServer::fail;
using BenchDataServer::runUntil;

void prepareTable(const FbConnectParams& database) {
    FbAttachment attachment(database);
    FbTransaction ddl(attachment);
    ddl.execute(
        QStringLiteral("CREATE TABLE CONTA (ID INTEGER NOT NULL PRIMARY KEY, SALDO INTEGER)"));
    ddl.commit();
    FbTransaction rows(attachment);
    rows.execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO CONTA VALUES (:I, 0); I = I + 1; END END")
            .arg(kClients));
    rows.commit();
}

// One client running transactions on its own row until told to stop.
class Worker {
public:
    Worker(quint16 port, int row) : client_(port), row_(row) {
        client_.session->addNotify([this](TXSQLSession* s) { onOutcome(*s); }, this);
    }

    void start(qint64 untilNs, const QElapsedTimer* clock) {
        untilNs_ = untilNs;
        clock_ = clock;
        running_ = true;
        begin();
    }
    bool running() const { return running_; }
    const std::vector<qint64>& latenciesNs() const { return latenciesNs_; }
    void clear() { latenciesNs_.clear(); }

private:
    void begin() {
        TXSQLSession& session = *client_.session;
        startedNs_ = clock_->nsecsElapsed();
        session.startTransaction();
        session.currentSQL().setSQL(kUpdate);
        session.currentSQL().setParamInteger(QStringLiteral("ID"), row_);
        session.execCommand(kUpdateId);
    }

    void onOutcome(TXSQLSession& session) {
        if (session.state() == ssSQLError)
            fail(QStringLiteral("client %1: %2").arg(row_).arg(session.errorText()));
        if (session.state() != ssCommandDone) return;
        if (session.statementId() == kUpdateId) return session.commit(kCommitId);
        const qint64 now = clock_->nsecsElapsed();
        latenciesNs_.push_back(now - startedNs_);
        if (now < untilNs_)
            begin();
        else
            running_ = false;
    }

    BenchDataServer::Client client_;
    const int row_;
    const QElapsedTimer* clock_ = nullptr;
    qint64 untilNs_ = 0;
    qint64 startedNs_ = 0;
    bool running_ = false;
    std::vector<qint64> latenciesNs_;
};

struct Run {
    qint64 transactions = 0;
    double seconds = 0;
    std::vector<qint64> latenciesNs;
};

// Runs the workers for about seconds; every transaction begun is waited for.
Run run(const std::vector<Worker*>& workers, double seconds) {
    QElapsedTimer clock;
    clock.start();
    for (Worker* worker : workers) {
        worker->clear();
        worker->start(qint64(seconds * 1e9), &clock);
    }
    runUntil([&] {
        return std::none_of(workers.begin(), workers.end(),
                            [](const Worker* w) { return w->running(); });
    });
    Run result;
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    for (const Worker* worker : workers) {
        result.latenciesNs.insert(result.latenciesNs.end(), worker->latenciesNs().begin(),
                                  worker->latenciesNs().end());
    }
    result.transactions = qint64(result.latenciesNs.size());
    return result;
}

double percentileMs(std::vector<qint64> latenciesNs, double fraction) {
    if (latenciesNs.empty()) return 0;
    std::sort(latenciesNs.begin(), latenciesNs.end());
    const size_t rank = size_t(std::ceil(fraction * double(latenciesNs.size())));
    return double(latenciesNs[std::max<size_t>(rank, 1) - 1]) / 1e6;
}

void report(const char* what, const Run& r) {
    std::printf("%s: %lld transactions in %.1f s, %.0f/s, p50 %.2f ms, p99 %.2f ms\n", what,
                (long long)r.transactions, r.seconds, double(r.transactions) / r.seconds,
                percentileMs(r.latenciesNs, 0.50), percentileMs(r.latenciesNs, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, QByteArray(argv[1]).toDouble()) : 10.0;
    BenchDataServer::Server ds;
    prepareTable(ds.database());

    std::vector<std::unique_ptr<Worker>> workers;
    for (int row = 1; row <= kClients; ++row)
        workers.push_back(std::make_unique<Worker>(ds.server.port(), row));
    std::vector<Worker*> all;
    for (const auto& worker : workers) all.push_back(worker.get());
    const std::vector<Worker*> one{all.front()};

    run(all, 0.5);  // warm-up of every connection
    const Run before = run(one, seconds / 2);
    const Run many = run(all, seconds);
    const Run after = run(one, seconds / 2);
    Run single = before;
    single.transactions += after.transactions;
    single.seconds += after.seconds;
    single.latenciesNs.insert(single.latenciesNs.end(), after.latenciesNs.begin(),
                              after.latenciesNs.end());

    workers.clear();
    ds.server.stop();
    report("1 client", single);
    report("50 clients", many);
    const double value = double(many.transactions) / many.seconds;
    const double baseline = double(single.transactions) / single.seconds;
    std::printf("p99 latency with %d clients: %.2f ms\n", kClients,
                percentileMs(many.latenciesNs, 0.99));
    std::printf("RESULT name=ds_clients value=%.0f baseline=%.0f ratio=%.3f\n", value, baseline,
                value / baseline);
    BenchDataServer::exitNow(0);
}
