// Several clients at once: key sequences, semaphores, a client that vanishes inside a
// transaction, and a slow statement that must not hold up other clients.
#include <gtest/gtest.h>

#include <set>

#include "DsTestSupport.h"

namespace {

struct Block {
    qint64 first;
    qint32 count;
};

class DsConcurrencyTest : public testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<DsServerProcess>();
        ASSERT_TRUE(server->isListening());
        a = connect();
        b = connect();
        ASSERT_TRUE(a && b);
        sa = a->createSession();
        sb = b->createSession();
        ASSERT_TRUE(sa && sb);
        ASSERT_EQ(
            a->command(
                 *sa,
                 QStringLiteral(
                     "CREATE TABLE ITEM (ID NUMERIC(9) NOT NULL PRIMARY KEY, NOME VARCHAR(20))"))
                .back()
                .state,
            ssCommandDone);
    }
    std::unique_ptr<DsTestClient> connect() {
        auto client = std::make_unique<DsTestClient>(server->port());
        return client->check(QString()) ? std::move(client) : nullptr;
    }
    // Sends n sequence requests of quantity q and collects the blocks.
    static void requestBlocks(TXSQLSession& session, const QString& prefix, int n, qint32 q) {
        for (int i = 0; i < n; ++i)
            session.requestSequence(prefix + QString::number(i), QStringLiteral("item"),
                                    QStringLiteral("id"), q);
    }
    static std::vector<Block> blocksOf(const DsTestClient& client) {
        std::vector<Block> out;
        for (const auto& e : client.events)
            if (e.state == ssSequence) out.push_back(Block{e.value, e.count});
        return out;
    }

    std::unique_ptr<DsServerProcess> server;
    std::unique_ptr<DsTestClient> a, b;
    TXSQLSession* sa = nullptr;
    TXSQLSession* sb = nullptr;
};

TEST_F(DsConcurrencyTest, SequenceBlocksAreUniqueAcrossClientsAndRestarts) {
    ASSERT_EQ(a->command(*sa, QStringLiteral("INSERT INTO ITEM (ID) VALUES (50)")).back().state,
              ssCommandDone);
    requestBlocks(*sa, QStringLiteral("a"), 20, 5);
    requestBlocks(*sb, QStringLiteral("b"), 20, 5);
    ASSERT_TRUE(DsTestClient::waitFor(
        [&] { return blocksOf(*a).size() == 20 && blocksOf(*b).size() == 20; }));
    std::set<qint64> values;
    for (const auto* client : {a.get(), b.get()})
        for (const Block& block : blocksOf(*client))
            for (qint64 v = block.first; v < block.first + block.count; ++v) {
                EXPECT_GT(v, 50);
                EXPECT_TRUE(values.insert(v).second) << "value " << v << " handed out twice";
            }
    const qint64 highest = *values.rbegin();

    // A block given back is handed out again; one never handed out is not taken.
    const Block returned = blocksOf(*a).front();
    sa->freeSequence(QStringLiteral("ITEM"), QStringLiteral("ID"), returned.first, returned.count);
    sa->freeSequence(QStringLiteral("ITEM"), QStringLiteral("ID"), 1, 5);
    // Giving back has no reply: a round trip on the same connection shows it was handled.
    ASSERT_NE(a->select(*sa, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), nullptr);
    b->events.clear();
    requestBlocks(*sb, QStringLiteral("again"), 2, returned.count);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return blocksOf(*b).size() == 2; }));
    EXPECT_EQ(blocksOf(*b)[0].first, returned.first);
    EXPECT_GT(blocksOf(*b)[1].first, highest);

    // Names are checked: no SQL goes through them.
    sb->requestSequence(QStringLiteral("bad"), QStringLiteral("ITEM; DROP TABLE ITEM"),
                        QStringLiteral("ID"), 1);
    ASSERT_TRUE(b->waitForEvent(ssSequenceError, QStringLiteral("bad")));

    // After a restart the numbering goes on above everything handed out.
    a.reset();
    b.reset();
    ASSERT_TRUE(server->terminate());
    DsServerProcess again({}, {}, server->folder());
    ASSERT_TRUE(again.isListening());
    DsTestClient c(again.port());
    ASSERT_TRUE(c.check(QString()));
    TXSQLSession* sc = c.createSession();
    sc->requestSequence(QStringLiteral("c"), QStringLiteral("ITEM"), QStringLiteral("ID"), 1);
    ASSERT_TRUE(c.waitForEvent(ssSequence, QStringLiteral("c")));
    EXPECT_GT(blocksOf(c).front().first, highest + returned.count);
}

TEST_F(DsConcurrencyTest, SemaphoresAreHeldUntilReleasedOrTheHolderLeaves) {
    const auto outcome = [](DsTestClient& client, TXSQLSession& session) {
        client.events.clear();
        session.semaphoreAcquire(QStringLiteral("SMF_PRJ"), QString(), QStringLiteral("7"), true,
                                 false);
        DsTestClient::waitFor([&] { return !client.events.empty(); });
        return client.events.empty() ? ssNone : client.events.back().state;
    };
    EXPECT_EQ(outcome(*a, *sa), ssSemaphoreAcquired);
    EXPECT_EQ(outcome(*a, *sa), ssSemaphoreAcquired);  // asking again keeps it
    EXPECT_EQ(outcome(*b, *sb), ssSemaphoreInUse);
    // Only the holder releases it.
    sb->semaphoreRelease(QStringLiteral("SMF_PRJ"), QStringLiteral("7"));
    ASSERT_TRUE(DsTestClient::waitFor([&] { return !b->notices.isEmpty(); }));
    EXPECT_EQ(b->notices.first(), QStringLiteral("UNKNOWNSEMAPHORE:SMF_PRJ"));
    EXPECT_EQ(outcome(*b, *sb), ssSemaphoreInUse);
    sa->semaphoreRelease(QStringLiteral("SMF_PRJ"), QStringLiteral("7"));
    // The release has no reply: a round trip on the same connection shows it was handled.
    ASSERT_NE(a->select(*sa, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), nullptr);
    EXPECT_EQ(outcome(*b, *sb), ssSemaphoreAcquired);
    EXPECT_EQ(outcome(*a, *sa), ssSemaphoreInUse);
    // The holder's connection ends: the semaphore is free.
    b.reset();
    EXPECT_TRUE(DsTestClient::waitFor([&] { return outcome(*a, *sa) == ssSemaphoreAcquired; }));
    // Freeing the session frees it too.
    sa->freeSession();
    ASSERT_NE(a->createSession(), nullptr);  // a round trip after the "FREE"
    auto c = connect();
    TXSQLSession* sc = c->createSession();
    EXPECT_EQ(outcome(*c, *sc), ssSemaphoreAcquired);
}

TEST_F(DsConcurrencyTest, AClientLostInsideATransactionHasItRolledBack) {
    sa->startTransaction();
    ASSERT_EQ(a->command(*sa, QStringLiteral("INSERT INTO ITEM (ID, NOME) VALUES (1, 'lost')"))
                  .back()
                  .state,
              ssCommandDone);
    // While it is open, the row is taken.
    const auto clash =
        b->command(*sb, QStringLiteral("INSERT INTO ITEM (ID, NOME) VALUES (1, 'other')"));
    EXPECT_EQ(clash.back().state, ssSQLError);
    a->pack.deactivate();  // the connection drops without a word
    EXPECT_TRUE(DsTestClient::waitFor([&] {
        return b->command(*sb, QStringLiteral("INSERT INTO ITEM (ID, NOME) VALUES (1, 'other')"))
                   .back()
                   .state == ssCommandDone;
    }));
    TXSQL* rows = b->select(*sb, QStringLiteral("SELECT NOME FROM ITEM WHERE ID = 1"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->valueAt(0, QStringLiteral("NOME")).toString(), QStringLiteral("other"));
}

TEST_F(DsConcurrencyTest, ASlowStatementDoesNotHoldUpOtherClients) {
    a->events.clear();
    sa->currentSQL().setSQL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 30000000) DO I = I + 1; END"));
    sa->execCommand(QStringLiteral("slow"));
    TXSQL* quick = b->select(*sb, QStringLiteral("SELECT COUNT(*) FROM ITEM"));
    ASSERT_NE(quick, nullptr);
    EXPECT_FALSE(a->waitForEvent(ssCommandDone, QStringLiteral("slow"), 0))
        << "the slow statement ended before the quick one: make it slower";
    EXPECT_TRUE(a->waitForEvent(ssCommandDone, QStringLiteral("slow"), 120000));
}

}  // namespace
