// Bringing an empty embedded database to the system's full schema through the structure
// upgrade (catalogue reads, comparison, then the DDL steps), against running the same DDL
// texts directly through the access library, one transaction each, in the same run. Also
// times the check of a database that is already up to date.
// Last line: RESULT name=schema value=<ms of the upgrade> baseline=<ms of the direct DDL>
// ratio=<value/baseline>.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "FbAttachment.h"
#include "FbEmbedded.h"
#include "FbTransaction.h"
#include "TXDBDataBaseStructure.h"
#include "TXDBManagerInterbase.h"
#include "TXDBStructureUpgrade.h"
#include "ZovozavazizSchema.h"

namespace {

// The DDL texts of the whole schema in the order the upgrade applies them.
QStringList schemaStatements(TXDBManagerInterbase& manager, const TXDBDataBaseStructure& script) {
    QStringList statements;
    for (int t = 0; t < script.tableCount(); ++t) {
        const TXDBTable& table = *script.table(t);
        statements << manager.CreateTableSQL(table);
        for (int f = 0; f < table.fieldCount(); ++f) {
            if (!table.field(f)->nullable())
                statements << manager.SetNotNullSQL(table, *table.field(f));
        }
    }
    for (int t = 0; t < script.tableCount(); ++t) {
        const TXDBTable& table = *script.table(t);
        if (table.primaryKey().columnCount() > 0) statements << manager.AddPrimaryKeySQL(table);
        for (int k = 0; k < table.uniqueKeys().count(); ++k)
            statements << manager.AddUniqueKeySQL(table, k);
    }
    for (int t = 0; t < script.tableCount(); ++t) {
        const TXDBTable& table = *script.table(t);
        for (int k = 0; k < table.foreignKeys().count(); ++k)
            statements << manager.AddForeignKeySQL(table, k);
    }
    for (int t = 0; t < script.tableCount(); ++t) {
        const TXDBTable& table = *script.table(t);
        for (int k = 0; k < table.indexes().count(); ++k)
            statements << manager.CreateIndexSQL(table, k);
    }
    return statements;
}

FbConnectParams freshDatabase(const QTemporaryDir& dir, const QString& name) {
    FbConnectParams params;
    params.location = dir.filePath(name);
    params.user = ZovozavazizSchema::owner;
    FbAttachment created(params, FbAttachment::Mode::Create);
    return params;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    FbEmbedded::useLockFolder(dir.filePath("lock"));

    TXDBDataBaseStructure script;
    ZovozavazizSchema::load(script);

    double upgradeMs = 0;
    double verifyMs = 0;
    {
        FbAttachment db(freshDatabase(dir, "upgrade.fdb"));
        TXDBManagerInterbase manager;
        manager.setConnection(&db);
        manager.setOwner(script.DBOwner());
        TXDBStructureUpgrade upgrade(manager);
        QElapsedTimer timer;
        timer.start();
        upgrade.Apply(script);
        upgradeMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        const bool upToDate = upgrade.IsUpToDate(script);
        verifyMs = timer.nsecsElapsed() / 1e6;
        if (!upToDate) {
            std::fprintf(stderr, "the upgraded database is not up to date\n");
            return 1;
        }
    }

    double directMs = 0;
    {
        FbAttachment db(freshDatabase(dir, "direct.fdb"));
        TXDBManagerInterbase manager;
        const QStringList statements = schemaStatements(manager, script);
        QElapsedTimer timer;
        timer.start();
        for (const QString& sql : statements) {
            FbTransaction transaction(db);
            transaction.execute(sql);
            transaction.commit();
        }
        directMs = timer.nsecsElapsed() / 1e6;
        std::printf("statements: %lld\n", (long long)statements.size());
    }

    std::printf("upgrade of an empty database: %.1f ms\n", upgradeMs);
    std::printf("check of an up-to-date database: %.1f ms\n", verifyMs);
    std::printf("same DDL run directly: %.1f ms\n", directMs);
    std::printf("RESULT name=schema value=%.1f baseline=%.1f ratio=%.3f\n", upgradeMs, directMs,
                upgradeMs / directMs);
    return 0;
}
