// Locks and the schema upgrade through the real client: an empty database brought to the
// system's schema, exclusive access, and failures that leave the database usable.
#include <gtest/gtest.h>

#include "DsTestSupport.h"
#include "ZovozavazizSchema.h"

namespace {

// The configuration code that every lock, upgrade and version call names; the upgrade-message
// callback also checks that each message carries it.
const QString kCfg = QStringLiteral("ZOVOZAVAZIZ");

// The upgrade conversation of one client, recorded.
struct UpgradeWatch {
    // Installs callbacks on the client's TXDataClient that record each answer. The optional fields
    // stay empty until their answer arrives, so the tests wait on has_value(). The lambdas capture
    // this, so the watch must outlive the waits. A second watch on the same client replaces the
    // first one's callbacks.
    explicit UpgradeWatch(DsTestClient& c) : client(c) {
        TXDataClient& dc = client.client;
        // The fourth argument tells a lock ("L") from an unlock; any other value is recorded as an
        // unlock result.
        dc.OnLockResult = [this](TXDataClient*, const QString&, const QString& lu, bool ok) {
            (lu == QLatin1String("L") ? locked : unlocked) = ok;
        };
        dc.OnLockExclusive = [this](TXDataClient*, const QString&) { exclusive = true; };
        dc.OnUpgradeMsg = [this](TXDataClient*, const QString& code, const QString& msg) {
            EXPECT_EQ(code, kCfg);
            messages << msg;
        };
        dc.OnUpgradeBeginCompleted = [this](TXDataClient*, const QString&, bool u) { updated = u; };
        // The end callback supplies the version to record, taken from the schema;
        // OnUpgradedVersion then reports whether it was stored and what was stored.
        dc.OnUpgradeEndCompleted = [this](TXDataClient*, const QString&, TXVersion& v) {
            v = TXVersion::parse(ZovozavazizSchema::version);
            ended = true;
        };
        dc.OnUpgradedVersion = [this](TXDataClient*, const QString&, bool ok, const TXVersion& v) {
            versionSet = ok;
            recorded = v.toString();
        };
    }
    DsTestClient& client;
    std::optional<bool> locked, unlocked, updated, versionSet;
    bool exclusive = false;
    bool ended = false;
    QStringList messages;
    QString recorded;
};

// The schema script as one text, its lines joined by line feeds.
QString schemaScript() {
    return ZovozavazizSchema::scriptLines().join(QLatin1Char('\n'));
}

// Replaces the client's version callback, requests the version and waits for it; returns an empty
// string when no answer came within the wait.
QString versionOf(DsTestClient& client) {
    std::optional<QString> version;
    client.client.OnCFGVersion = [&](TXDataClient*, const QString&, const TXVersion& v) {
        version = v.toString();
    };
    client.client.requestVersion(kCfg);
    DsTestClient::waitFor([&] { return version.has_value(); });
    return version.value_or(QString());
}

TEST(DsUpgradeTest, AnEmptyDatabaseIsUpgradedToTheSystemSchema) {
    DsServerProcess server;
    ASSERT_TRUE(server.isListening());
    DsTestClient client(server.port());
    ASSERT_TRUE(client.check(QString()));
    // A fresh data folder starts at version 0.0.0.
    EXPECT_EQ(versionOf(client), QStringLiteral("0.0.0"));

    // Another user keeps the holder from being alone until it leaves; newcomers wait.
    auto other = std::make_unique<DsTestClient>(server.port());
    ASSERT_TRUE(other->check(QString()));
    UpgradeWatch watch(client);
    client.client.lockCFG(kCfg);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.locked.has_value(); }));
    EXPECT_TRUE(*watch.locked);
    DsTestClient late(server.port());
    // While the lock is held, a newcomer's check is refused and it receives the CFGOPENING notice.
    EXPECT_FALSE(late.check(QString()));
    EXPECT_EQ(late.notices, QStringList{QStringLiteral("CFGOPENING:ZOVOZAVAZIZ")});
    // Only the holder may upgrade, and only once it is alone.
    client.client.upgradeBegin(kCfg, schemaScript(), false, false);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return !client.notices.isEmpty(); }));
    EXPECT_TRUE(client.notices.first().startsWith(QStringLiteral("UPGRADE:")));
    EXPECT_FALSE(watch.exclusive);
    // Destroying the other client disconnects it, which leaves the holder alone and brings the
    // exclusive notification.
    other.reset();
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.exclusive; }));

    client.client.upgradeBegin(kCfg, schemaScript(), false, false);
    // The wait allows two minutes for the whole script. Updated false means the structure was
    // applied and the version is not yet recorded.
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.updated.has_value(); }, 120000));
    EXPECT_FALSE(*watch.updated);
    // The full schema is expected to produce more than ten progress messages.
    EXPECT_GT(watch.messages.size(), 10);
    // upgradeEnd takes its version from the end callback; versionSet true and recorded equal to
    // the schema version show that it was stored.
    client.client.upgradeEnd(kCfg, schemaScript());
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.versionSet.has_value(); }));
    EXPECT_TRUE(watch.ended);
    EXPECT_TRUE(*watch.versionSet);
    EXPECT_EQ(watch.recorded, ZovozavazizSchema::version);
    client.client.unlockCFG(kCfg);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.unlocked.has_value(); }));
    EXPECT_TRUE(*watch.unlocked);
    EXPECT_EQ(versionOf(client), ZovozavazizSchema::version);

    // The schema's tables are there and usable.
    TXSQLSession* session = client.createSession();
    ASSERT_NE(session, nullptr);
    QStringList errors;
    TXSQL* rights = client.select(*session, QStringLiteral("SELECT * FROM DIREITO"), &errors);
    ASSERT_NE(rights, nullptr) << errors.join('\n').toStdString();
    // The rights table exists after the upgrade and holds no rows.
    EXPECT_EQ(rights->recordCount(), 0);

    // A second upgrade finds nothing to do; newcomers are welcome again.
    UpgradeWatch again(client);
    client.client.lockCFG(kCfg);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return again.exclusive; }));
    // The same script with both flags true; updated true reports that nothing was left to do.
    client.client.upgradeBegin(kCfg, schemaScript(), true, true);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return again.updated.has_value(); }, 120000));
    EXPECT_TRUE(*again.updated);
    client.client.unlockCFG(kCfg);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return again.unlocked.has_value(); }));
    // After the unlock, the client refused earlier is accepted.
    EXPECT_TRUE(late.check(QString()));
}

TEST(DsUpgradeTest, AFailedUpgradeIsReportedAndAStoppedOneRunsItsDataStepsAgain) {
    DsServerProcess server;
    ASSERT_TRUE(server.isListening());
    DsTestClient client(server.port());
    ASSERT_TRUE(client.check(QString()));
    UpgradeWatch watch(client);
    client.client.lockCFG(kCfg);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.exclusive; }));

    // A script that does not parse changes nothing.
    client.client.upgradeBegin(kCfg, QStringLiteral("CREATE TABLE (;"), false, false);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return !client.notices.isEmpty(); }));
    EXPECT_TRUE(client.notices.first().startsWith(QStringLiteral("UPGRADE:")));
    EXPECT_FALSE(watch.updated.has_value());

    // A client that applied the structure and stopped before recording the version is
    // told next time that the data steps are still to do.
    const QString script = QStringLiteral(
        "CREATE TABLE T1 (ID NUMBER(9) NOT NULL, CONSTRAINT PK_T1 PRIMARY KEY (ID));");
    client.client.upgradeBegin(kCfg, script, false, false);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.updated.has_value(); }, 60000));
    EXPECT_FALSE(*watch.updated);
    // Cleared so that the second begin is waited on afresh.
    watch.updated.reset();
    client.client.upgradeBegin(kCfg, script, false, false);
    ASSERT_TRUE(DsTestClient::waitFor([&] { return watch.updated.has_value(); }, 60000));
    // No upgradeEnd was sent, so the version was never recorded: the repeated begin still reports
    // updated false and the version stays 0.0.0.
    EXPECT_FALSE(*watch.updated);
    EXPECT_EQ(versionOf(client), QStringLiteral("0.0.0"));
}

}  // namespace
