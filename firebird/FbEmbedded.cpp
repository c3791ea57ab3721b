/*
 * Creates the lock folder and exports its absolute path as FIREBIRD_LOCK; throws XException when
 * the folder cannot be made.
 */
#include "FbEmbedded.h"

#include <QDir>

#include "XException.h"

namespace FbEmbedded {

void useLockFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw XException(QStringLiteral("Cannot create the database lock folder %1").arg(folder));
    qputenv("FIREBIRD_LOCK", QDir(folder).absolutePath().toLocal8Bit());
}

}  // namespace FbEmbedded
