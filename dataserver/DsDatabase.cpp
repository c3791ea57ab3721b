/*
 * Keeps the DataServer's own bookkeeping in each database. open attaches under a process-wide
 * mutex, creates a missing local database file, then adds DS_METADATA and DS_SEQUENCE when they
 * are absent. The version and the pending-upgrade flag are name/value rows in DS_METADATA. Reads
 * use a read-only, read-committed transaction of their own. Writes use a default transaction that
 * is committed at once. An empty or absent value means no version (reported as kNoVersion) and no
 * pending upgrade.
 */
#include "DsDatabase.h"

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"

namespace {

// The two NAME values used as keys in DS_METADATA.
const QString kVersionKey = QStringLiteral("SCHEMA_VERSION");
const QString kPendingKey = QStringLiteral("UPGRADE_PENDING");

QString readValue(FbAttachment& attachment, const QString& key) {
    FbTransaction transaction(attachment, FbTransaction::Isolation::ReadCommitted,
                              FbTransaction::Access::ReadOnly);
    FbStatement query(transaction, QStringLiteral("SELECT VAL FROM DS_METADATA WHERE NAME = ?"));
    query.setString(0, key);
    query.execute();
    // A missing row and a NULL VAL both give an empty string, which callers read as "no value".
    const QString value = query.fetch() && !query.isNull(0) ? query.text(0) : QString();
    transaction.commit();
    return value;
}

void writeValue(FbTransaction& transaction, const QString& key, const QString& value) {
    // UPDATE OR INSERT … MATCHING (NAME) replaces the row for the key or adds it, so writing a key
    // again never conflicts with the primary key.
    FbStatement update(transaction,
                       QStringLiteral("UPDATE OR INSERT INTO DS_METADATA (NAME, VAL) VALUES (?, ?) "
                                      "MATCHING (NAME)"));
    update.setString(0, key);
    update.setString(1, value);
    update.execute();
}

bool tableExists(FbTransaction& transaction, const QString& table) {
    FbStatement query(transaction,
                      QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"));
    query.setString(0, table);
    query.execute();
    // RDB$RELATIONS has a row per table, so one fetched row proves the table exists.
    return query.fetch();
}

void createOwnTables(FbAttachment& attachment) {
    FbTransaction transaction(attachment);
    // Tables that already exist are left untouched, so this can run on every attach.
    if (!tableExists(transaction, DsDatabase::kMetadataTable))
        transaction.execute(
            QStringLiteral("CREATE TABLE DS_METADATA (NAME VARCHAR(31) NOT NULL, VAL VARCHAR(255), "
                           "CONSTRAINT PK_DS_METADATA PRIMARY KEY (NAME))"));
    if (!tableExists(transaction, DsDatabase::kSequenceTable))
        transaction.execute(
            QStringLiteral("CREATE TABLE DS_SEQUENCE (TABLE_NAME VARCHAR(63) NOT NULL, "
                           "FIELD_NAME VARCHAR(63) NOT NULL, NEXT_VALUE NUMERIC(18,0) NOT NULL, "
                           "CONSTRAINT PK_DS_SEQUENCE PRIMARY KEY (TABLE_NAME, FIELD_NAME))"));
    // Both creations commit together in one transaction.
    transaction.commit();
}

// Creating a database and its tables happens once, whichever connection comes first.
QMutex& creationMutex() {
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static QMutex mutex;
    return mutex;
}

}  // namespace

namespace DsDatabase {

std::unique_ptr<FbAttachment> open(const DsConfiguration& cfg) {
    // The lock covers the whole attach, so two connections to the same missing file cannot both
    // try to create it.
    const QMutexLocker lock(&creationMutex());
    // Only local paths can be checked on disk; a remote database is always opened, never created.
    const bool missing = !cfg.database.isRemote() && !QFileInfo::exists(cfg.database.location);
    auto attachment = std::make_unique<FbAttachment>(
        cfg.database, missing ? FbAttachment::Mode::Create : FbAttachment::Mode::Open);
    createOwnTables(*attachment);
    return attachment;
}

QString readVersion(FbAttachment& attachment) {
    const QString version = readValue(attachment, kVersionKey);
    return version.isEmpty() ? kNoVersion : version;
}

void writeVersion(FbAttachment& attachment, const QString& version) {
    FbTransaction transaction(attachment);
    writeValue(transaction, kVersionKey, version);
    // The pending flag is cleared in the same transaction as the version, so both change together.
    writeValue(transaction, kPendingKey, QString());
    transaction.commit();
}

bool isUpgradePending(FbAttachment& attachment) {
    // Any non-empty value counts; markUpgradePending stores "1".
    return !readValue(attachment, kPendingKey).isEmpty();
}

void markUpgradePending(FbAttachment& attachment) {
    FbTransaction transaction(attachment);
    writeValue(transaction, kPendingKey, QStringLiteral("1"));
    transaction.commit();
}

bool isPlainIdentifier(const QString& name) {
    // A leading letter plus up to 62 more gives at most 63 characters. For example, "ORDERS_2"
    // matches, while "2ORDERS", "my-table" and a 64-character name do not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return identifier.match(name).hasMatch();
}

}  // namespace DsDatabase
