#pragma once
// A fresh embedded database in a temporary folder, for tests. The embedded engine's lock
// tables live in a private folder of the test process, so no system service is involved.

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "FbAttachment.h"
#include "FbConnectParams.h"

class FbTestDatabase {
public:
    // Creates the database as user (who owns what an attachment of that user creates).
    explicit FbTestDatabase(const QString& user = QStringLiteral("SYSDBA"));

    // Parameters of the database file (created by the constructor, not attached).
    const FbConnectParams& params() const { return params_; }
    QString folder() const { return dir_.path(); }
    std::unique_ptr<FbAttachment> attach() const;

    // Points the embedded engine at the process's private lock folder; idempotent.
    static void prepareEngine();

private:
    QTemporaryDir dir_;
    FbConnectParams params_;
};
