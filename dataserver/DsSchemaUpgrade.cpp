/*
 * Parses a schema script into a structure and hands it, with a Firebird schema manager bound to
 * the attachment, to the upgrade that compares and applies it. Parsing and its checks come first,
 * so a bad script or one without tables raises before the database is touched.
 */
#include "DsSchemaUpgrade.h"

#include <QStringList>

#include "TXDBDataBaseStructure.h"
#include "TXDBManagerInterbase.h"
#include "TXDBStructureUpgrade.h"
#include "XException.h"

namespace DsSchemaUpgrade {

bool apply(FbAttachment& attachment, const QString& owner, const QString& script,
           const std::function<void(const QString&)>& progress) {
    TXDBDataBaseStructure structure;
    structure.setDBOwner(owner);
    structure.setManagerType(dbmInterbase);
    QString text = script;
    // Carriage returns are dropped so that CRLF and LF scripts split into the same lines.
    text.remove(QLatin1Char('\r'));
    structure.setScript(text.split(QLatin1Char('\n')));
    QStringList errors;
    structure.ParseScript(&errors);
    if (!errors.isEmpty())
        throw XException(QStringLiteral("The schema script has errors:\r\n") +
                         errors.join(QStringLiteral("\r\n")));
    if (structure.tableCount() == 0)
        throw XException(QStringLiteral("The schema script declares no table"));

    TXDBManagerInterbase manager;
    manager.setOwner(owner);
    manager.setConnection(&attachment);
    TXDBStructureUpgrade upgrade(manager);
    upgrade.OnProgress = progress;
    return upgrade.Apply(structure);
}

}  // namespace DsSchemaUpgrade
