/*
 * Runs the dataserver program for each test suite on a copy of one database file that was upgraded
 * to the ZovozavazizSchema version, and gives the tests a checker session to run statements and
 * read rows. schemaDatabase builds the upgraded file once per process, SetUpTestSuite copies it
 * into each new server's folder, and TearDownTestSuite deletes client before server. The static
 * server, client and checker are shared by all tests of a suite and are null outside the suite's
 * setup and teardown. waitFor and settle drive both Qt events and the calls posted to TXMainExec.
 */
#include "SchemaServerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <optional>

#include "TXMainExec.h"
#include "ZovozavazizSchema.h"

// These stay null until SetUpTestSuite succeeds and are null again after TearDownTestSuite, which
// only nulls checker and never deletes it.
DsServerProcess* SchemaServerFixture::server = nullptr;
DsTestClient* SchemaServerFixture::client = nullptr;
TXSQLSession* SchemaServerFixture::checker = nullptr;

namespace {

const QString kCfg = QStringLiteral("ZOVOZAVAZIZ");
const QString kDatabaseFile = QStringLiteral("zovozavaziz.fdb");

// Brings the database of a fresh server to the schema through the upgrade requests, as
// the program's upgrade window does; answers an error text, empty on success.
QString upgrade(quint16 port) {
    DsTestClient upgrader(port);
    if (!upgrader.check(QString())) return QStringLiteral("configuration check refused");
    TXDataClient& dc = upgrader.client;
    // Each optional stays empty until its answer arrives, so the waits below can tell no answer
    // from a refused one; a lock answer of "L" fills locked, any other fills unlocked.
    std::optional<bool> locked, updated, versionSet, unlocked;
    bool exclusive = false;
    dc.OnLockResult = [&](TXDataClient*, const QString&, const QString& lu, bool ok) {
        (lu == QLatin1String("L") ? locked : unlocked) = ok;
    };
    dc.OnLockExclusive = [&](TXDataClient*, const QString&) { exclusive = true; };
    dc.OnUpgradeBeginCompleted = [&](TXDataClient*, const QString&, bool u) { updated = u; };
    // The end step's version is filled in by reference and is always the schema's own, so the
    // upgraded database is recorded at ZovozavazizSchema::version.
    dc.OnUpgradeEndCompleted = [](TXDataClient*, const QString&, TXVersion& v) {
        v = TXVersion::parse(ZovozavazizSchema::version);
    };
    dc.OnUpgradedVersion = [&](TXDataClient*, const QString&, bool ok, const TXVersion&) {
        versionSet = ok;
    };
    const QString script = ZovozavazizSchema::scriptLines().join(QLatin1Char('\n'));
    dc.lockCFG(kCfg);
    // The upgrade needs the exclusive lock first; the begin step then gets 300000 ms (five
    // minutes) because the whole script runs during it.
    if (!DsTestClient::waitFor([&] { return exclusive; })) return QStringLiteral("no lock");
    dc.upgradeBegin(kCfg, script, false, false);
    if (!DsTestClient::waitFor([&] { return updated.has_value(); }, 300000))
        return QStringLiteral("upgrade did not end");
    dc.upgradeEnd(kCfg, script);
    // A missing answer and a refused version both fail the upgrade; the unlock answer is waited
    // for, but its outcome is not checked.
    if (!DsTestClient::waitFor([&] { return versionSet.has_value(); }) || !*versionSet)
        return QStringLiteral("version not recorded");
    dc.unlockCFG(kCfg);
    DsTestClient::waitFor([&] { return unlocked.has_value(); });
    return QString();
}

// A database at the schema's version, made once per test program and copied for each
// suite (a copy starts in a second, the upgrade takes much longer).
QString schemaDatabase(QString* error) {
    // Both are static, so the upgrade runs once per process and a failure is remembered: later
    // suites get the same text without retrying. The QTemporaryDir lives until the program ends,
    // which keeps the file that every suite copies.
    static std::unique_ptr<QTemporaryDir> folder;
    static QString failure;
    if (!folder && failure.isEmpty()) {
        folder = std::make_unique<QTemporaryDir>();
        // The server works in the temporary folder, where the returned path expects kDatabaseFile;
        // a clean stop is required only after a successful upgrade, and the file is copied only
        // after that stop.
        DsServerProcess maker({}, {}, folder->path());
        failure = maker.isListening() ? upgrade(maker.port()) : QStringLiteral("no server");
        if (failure.isEmpty() && !maker.terminate()) failure = QStringLiteral("no clean stop");
    }
    *error = failure;
    return QDir(folder->path()).absoluteFilePath(kDatabaseFile);
}

}  // namespace

void SchemaServerFixture::SetUpTestSuite() {
    QString error;
    const QString database = schemaDatabase(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The callback gets the new server's folder and copies the upgraded file into it under the
    // same name, so each suite starts from the schema alone and no rows carry over from another
    // suite.
    server = new DsServerProcess({}, [&](const QString& folder) {
        QFile::copy(database, QDir(folder).absoluteFilePath(kDatabaseFile));
    });
    ASSERT_TRUE(server->isListening());
    client = new DsTestClient(server->port());
    ASSERT_TRUE(client->check(QString()));
    checker = client->createSession(QStringLiteral("checker"));
    ASSERT_NE(checker, nullptr);
}

void SchemaServerFixture::TearDownTestSuite() {
    delete client;
    client = nullptr;
    checker = nullptr;
    delete server;
    server = nullptr;
}

// Stops at the first statement whose last event is not ssCommandDone and returns that statement
// with the event's error. For example, if the second insert fails, the result is "INSERT …:
// <error>" and the later statements never run; an empty event list also counts as a failure.
QString SchemaServerFixture::run(const QStringList& statements) {
    for (const QString& statement : statements) {
        const auto events = client->command(*checker, statement);
        if (events.empty()) return statement + QStringLiteral(": no answer");
        if (events.back().state != ssCommandDone) return statement + ": " + events.back().error;
    }
    return QString();
}

QStringList SchemaServerFixture::rows(const QString& sql) {
    QStringList errors;
    // A failed select returns its error texts in place of rows, so a test that compares rows sees
    // them. Each value is read by field name in structure order, and null or empty values print as
    // "-", so a row (1, null) gives "1:-".
    TXSQL* result = client->select(*checker, sql, &errors);
    QStringList out;
    if (!result) return errors;
    for (int r = 0; r < result->recordCount(); ++r) {
        QStringList values;
        for (int f = 0; f < result->structure().fieldCount(); ++f) {
            const XVariant& v = result->valueAt(r, result->structure().field(f).name());
            values << (v.isNullOrEmpty() ? QStringLiteral("-") : v.toString());
        }
        out << values.join(QLatin1Char(':'));
    }
    checker->freeSQL(result);
    return out;
}

bool SchemaServerFixture::waitFor(const std::function<bool()>& condition) {
    // Due deferred calls run before every test of the condition, so work posted through TXMainExec
    // moves on during the wait, not only Qt events.
    return DsTestClient::waitFor([&] {
        TXMainExec::instance().runDue();
        return condition();
    });
}

void SchemaServerFixture::settle() {
    // Ten rounds also let calls posted by earlier calls run, but only down to that depth.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        TXMainExec::instance().runDue();
    }
}

void SchemaServerFixture::screenshot(QWidget* widget, const QString& name) {
    settle();
    // ZVZ_SCREENSHOT_DIR is a string literal joined to "/" at compile time; settling first lets
    // pending events run before the widget is grabbed.
    widget->grab().save(QStringLiteral(ZVZ_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}
