#pragma once
// Online backup of a database through Firebird's service manager (the gbak format). It
// runs while other attachments, the caller's own included, keep the database open: for a
// database file the embedded engine's service manager runs inside this process, for a
// server location the server writes the backup file on its own machine.

#include <QString>
#include <functional>

#include "FbConnectParams.h"

namespace FbBackup {

// Writes a backup of database to backupFile (a path as the engine sees it), passing every
// line of the engine's verbose output to onLine when given. Raises FbError on failure.
void run(const FbConnectParams& database, const QString& backupFile,
         const std::function<void(const QString& line)>& onLine = {});

}  // namespace FbBackup
