/*
 * Gives each FbTestDatabase a fresh database file in its own temporary folder, created and then
 * closed again. Before any creation, the engine is pointed once per process at a shared lock
 * folder.
 */
#include "FbTestDatabase.h"

#include "FbEmbedded.h"

void FbTestDatabase::prepareEngine() {
    // Both statics live until process exit, and the lambda runs only on the first call.
    static QTemporaryDir lockFolder;
    static const bool prepared = [] {
        FbEmbedded::useLockFolder(lockFolder.path());
        return true;
    }();
    (void)prepared;
}

FbTestDatabase::FbTestDatabase(const QString& user) {
    prepareEngine();
    params_.user = user;
    params_.forcedWrites = false;  // a throwaway database: no need to wait for the disk
    params_.location = dir_.filePath(QStringLiteral("test.fdb"));
    // The creating attachment closes when the constructor returns, leaving the file unattached.
    FbAttachment created(params_, FbAttachment::Mode::Create);
}

std::unique_ptr<FbAttachment> FbTestDatabase::attach() const {
    return std::make_unique<FbAttachment>(params_);
}
