/*
 * Tests online backup through FbBackup::run. The first test backs up a database while another
 * attachment keeps it open. It checks that the file is non-empty, that the progress lines name the
 * table, and that the held attachment still works. The second test checks that both an unwritable
 * target and a missing source end in FbError.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>

#include "FbBackup.h"
#include "FbError.h"
#include "FbTestDatabase.h"
#include "FbTransaction.h"

TEST(FbBackup, BacksUpWhileTheDatabaseIsHeldOpen) {
    FbTestDatabase database;
    auto db = database.attach();
    FbTransaction tr(*db);
    tr.execute(QStringLiteral("CREATE TABLE AMOSTRA (ID INTEGER)"));
    tr.commit();

    const QString file = database.folder() + QStringLiteral("/copia.fbk");
    QStringList lines;
    // The callback collects each progress line, so the check below can search the joined output
    // for the table name.
    FbBackup::run(database.params(), file, [&](const QString& line) { lines.append(line); });
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_TRUE(lines.join('\n').contains("AMOSTRA")) << lines.join('\n').toStdString();

    // The attachment is still usable.
    FbTransaction after(*db);
    after.execute(QStringLiteral("INSERT INTO AMOSTRA VALUES (1)"));
    after.commit();
}

TEST(FbBackup, FailuresAreReported) {
    FbTestDatabase database;
    EXPECT_THROW(FbBackup::run(database.params(), database.folder() + "/no/such/folder/x.fbk"),
                 FbError);
    FbConnectParams missing = database.params();
    missing.location = database.folder() + QStringLiteral("/none.fdb");
    EXPECT_THROW(FbBackup::run(missing, database.folder() + "/x.fbk"), FbError);
}
