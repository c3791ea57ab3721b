// Attachments, transactions and blobs against a real embedded database.
#include <gtest/gtest.h>

#include <QFile>

#include "FbBlob.h"
#include "FbError.h"
#include "FbStatement.h"
#include "FbTestDatabase.h"
#include "FbTransaction.h"

namespace {

// Counts rows in its own short-lived transaction, so it sees only committed rows. The table name
// is pasted into the SQL unquoted, and the first row of the result is read as the count.
qint64 countRows(FbAttachment& db, const QString& table) {
    FbTransaction tr(db);
    FbStatement count(tr, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    count.execute();
    EXPECT_TRUE(count.fetch());
    return count.value(0).toInt64();
}

}  // namespace

TEST(FbDatabase, CreatedWithWin1252AndPageSize8192AndReopenedWithItsData) {
    FbTestDatabase database;
    {
        auto db = database.attach();
        FbTransaction ddl(*db);
        ddl.execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, NOME VARCHAR(20))"));
        ddl.commit();
        FbTransaction dml(*db);
        dml.execute(QStringLiteral("INSERT INTO T VALUES (1, 'um')"));
        dml.commit();
    }
    auto db = database.attach();
    FbTransaction tr(*db);
    // One row from MON$DATABASE carries three values: the page size, the database character set
    // through a subquery, and the inserted name through another subquery.
    FbStatement info(
        tr, QStringLiteral("SELECT MON$PAGE_SIZE, (SELECT RDB$CHARACTER_SET_NAME FROM "
                           "RDB$DATABASE), (SELECT NOME FROM T WHERE ID = 1) FROM MON$DATABASE"));
    info.execute();
    ASSERT_TRUE(info.fetch());
    EXPECT_EQ(info.value(0).toInt(), 8192);
    // Trimmed, so any padding in the stored character set name does not affect the comparison.
    EXPECT_EQ(info.text(1).trimmed(), "WIN1252");
    EXPECT_EQ(info.text(2), "um");
}

// FbTestDatabase creates its file with forced writes off, while the second database is created
// with them on. Each one is then opened fresh and must report 0 and 1 respectively in
// MON$FORCED_WRITES.
TEST(FbDatabase, ForcedWritesAreOnUnlessTurnedOffAtCreation) {
    FbTestDatabase database;  // created without forced writes
    FbConnectParams durable = database.params();
    durable.location = database.folder() + QStringLiteral("/durable.fdb");
    durable.forcedWrites = true;
    // This creating attachment stays open for the whole loop; each iteration adds a second
    // attachment to the same file.
    FbAttachment created(durable, FbAttachment::Mode::Create);
    for (const auto& [params, expected] :
         {std::pair{database.params(), 0}, std::pair{durable, 1}}) {
        FbAttachment db(params);
        FbTransaction tr(db);
        FbStatement info(tr, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE"));
        info.execute();
        ASSERT_TRUE(info.fetch());
        EXPECT_EQ(info.value(0).toInt(), expected) << params.location.toStdString();
    }
}

TEST(FbDatabase, BadLocationsGiveTypedErrors) {
    FbTestDatabase database;
    FbConnectParams missing = database.params();
    missing.location = database.folder() + QStringLiteral("/none.fdb");
    try {
        FbAttachment db(missing);
        FAIL() << "attached a missing file";
    } catch (const FbError& e) {
        // A missing file must give isc_io_error, and the message must name the file so the user
        // can see which path failed.
        EXPECT_EQ(e.gdsCode(), isc_io_error);
        EXPECT_TRUE(e.message().contains("none.fdb")) << e.message().toStdString();
    }

    FbConnectParams inMissingFolder = database.params();
    inMissingFolder.location = database.folder() + QStringLiteral("/no/such/folder/x.fdb");
    EXPECT_THROW(FbAttachment(inMissingFolder, FbAttachment::Mode::Create), FbError);

    // Creating over an existing database refuses and leaves it intact.
    EXPECT_THROW(FbAttachment(database.params(), FbAttachment::Mode::Create), FbError);
    EXPECT_NO_THROW(database.attach());

    // Writes 20000 bytes of 'x' that are not a database; the file is attached at the end of this
    // test.
    QFile garbage(database.folder() + QStringLiteral("/garbage.fdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(20000, 'x'));
    garbage.close();
    // A server that does not answer is a typed error too.
    FbConnectParams noServer = database.params();
    // The "host/port:path" form aims at port 1 on loopback, where nothing is expected to listen.
    noServer.location = QStringLiteral("127.0.0.1/1:/tmp/none.fdb");
    try {
        FbAttachment db(noServer);
        ADD_FAILURE() << "attached through a closed port";
    } catch (const FbError& e) {
        EXPECT_EQ(e.gdsCode(), isc_network_error) << e.message().toStdString();
    }

    FbConnectParams notADatabase = database.params();
    notADatabase.location = garbage.fileName();
    // Braces make this a temporary object; with parentheses, the single-argument form would parse
    // as a declaration of a variable named notADatabase.
    EXPECT_THROW(FbAttachment{notADatabase}, FbError);
}

TEST(FbDatabase, TransactionRollsBackWhenItDiesUncommitted) {
    FbTestDatabase database;
    auto db = database.attach();
    {
        FbTransaction ddl(*db);
        ddl.execute(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        ddl.commit();
    }
    {
        // Destroyed without commit, so its insert of 1 must be rolled back.
        FbTransaction lost(*db);
        lost.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    }
    try {
        // The second insert fails conversion, so commit is never reached. The destructor then
        // discards row 2 as well, which is why the count below is 0, not 1.
        FbTransaction failing(*db);
        failing.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
        failing.execute(QStringLiteral("INSERT INTO T VALUES ('not a number')"));
        failing.commit();
    } catch (const FbError&) {
    }
    EXPECT_EQ(countRows(*db, "T"), 0);

    FbTransaction kept(*db);
    kept.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    kept.commit();
    EXPECT_FALSE(kept.isActive());
    EXPECT_THROW(kept.commit(), FbError);  // already ended: an error, not a crash
    // Only row 3 survives, from the one committed transaction.
    EXPECT_EQ(countRows(*db, "T"), 1);
}

TEST(FbDatabase, ConflictingUpdateFailsAtOnceInsteadOfWaiting) {
    FbTestDatabase database;
    auto db = database.attach();
    {
        FbTransaction setup(*db);
        setup.execute(QStringLiteral("CREATE TABLE T (ID INTEGER, N INTEGER)"));
        setup.commit();
        FbTransaction fill(*db);
        fill.execute(QStringLiteral("INSERT INTO T VALUES (1, 0)"));
        fill.commit();
    }
    // The first transaction holds an uncommitted update on row 1. The second must fail on the same
    // row at once instead of blocking the test; either the lock or the update conflict code is
    // accepted.
    FbTransaction first(*db);
    first.execute(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
    FbTransaction second(*db);
    try {
        second.execute(QStringLiteral("UPDATE T SET N = 2 WHERE ID = 1"));
        FAIL() << "the second update did not conflict";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.hasGdsCode(isc_lock_conflict) || e.hasGdsCode(isc_update_conflict))
            << e.message().toStdString();
    }
}

TEST(FbDatabase, BlobsAreWrittenAndReadInSegments) {
    FbTestDatabase database;
    auto db = database.attach();
    {
        FbTransaction ddl(*db);
        ddl.execute(QStringLiteral("CREATE TABLE B (ID INTEGER, DADOS BLOB SUB_TYPE 0)"));
        ddl.commit();
    }
    QByteArray large;
    // The byte pattern i*7 % 256 runs through all 256 values every 256 bytes; for example, i=37
    // gives 259 % 256 = 3. The 300000-byte value spans many segments.
    for (int i = 0; i < 300000; ++i) large.append(char(i * 7 % 256));

    FbTransaction tr(*db);
    {
        FbStatement insert(tr, QStringLiteral("INSERT INTO B VALUES (?, ?)"));
        // The IDs 0, 1 and 2 map to a large blob, an empty one, and three bytes holding a NUL and
        // 0xff, so embedded zeros must not cut the value.
        const QByteArray values[] = {large, QByteArray(), QByteArray("\0\x01\xff", 3)};
        for (int i = 0; i < 3; ++i) {
            insert.setInt(0, i);
            insert.setBytes(1, values[i]);
            insert.execute();
        }
        // A blob written piece by piece through the blob API.
        FbBlob blob(tr);
        blob.write("part one, ");
        blob.write("part two");
        // close() returns the blob id, which readAll uses to read both writes back as one value.
        EXPECT_EQ(FbBlob::readAll(tr, blob.close()), "part one, part two");
    }
    FbStatement select(tr, QStringLiteral("SELECT DADOS FROM B ORDER BY ID"));
    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.bytes(0), large);
    ASSERT_TRUE(select.fetch());
    // Row 1 was written from an empty QByteArray and must read back empty.
    EXPECT_EQ(select.bytes(0), QByteArray());
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(0).rawBytes(), QByteArray("\0\x01\xff", 3));
    EXPECT_FALSE(select.fetch());
}

TEST(FbDatabase, ReattachesWithTheSameParameters) {
    FbTestDatabase database;
    auto db = database.attach();
    db->detach();
    EXPECT_FALSE(db->isAttached());
    db->reattach();
    EXPECT_TRUE(db->isAttached());
    // RDB$DATABASE has exactly one row, so a count of 1 proves the reattached connection runs
    // queries.
    EXPECT_EQ(countRows(*db, "RDB$DATABASE"), 1);
}
