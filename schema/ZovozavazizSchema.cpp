/*
 * Reads the schema script built in as a Qt resource and hands it, with the header's version and
 * owner, to a structure that then parses it.
 */
#include "ZovozavazizSchema.h"

#include <QFile>

#include "Cp1252.h"
#include "TXDBDataBaseStructure.h"
#include "XException.h"

namespace ZovozavazizSchema {

QStringList scriptLines() {
    QFile file(QStringLiteral(":/schema/zovozavaziz.schema"));
    if (!file.open(QIODevice::ReadOnly))
        throw XException(QStringLiteral("Schema script resource missing"));
    QString text = Cp1252::decode(file.readAll());
    // Carriage returns are removed so that CR LF lines split on LF leave no trailing CR.
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

void load(TXDBDataBaseStructure& structure) {
    structure.setScript(scriptLines());
    structure.setVersion(version);
    structure.setDBOwner(owner);
    // Parsing runs last, once the script, version and owner are set.
    structure.ParseScript();
}

}  // namespace ZovozavazizSchema
