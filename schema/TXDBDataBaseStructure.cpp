/*
 * Parses the script into the table list, and adds tables, throwing when the named list returns
 * null for a name already present.
 */
#include "TXDBDataBaseStructure.h"

#include "TXDBScriptParser.h"
#include "XException.h"

void TXDBDataBaseStructure::ParseScript(QStringList* errors, bool keep) {
    if (!keep) ClearTables();
    TXDBScriptParser(*this, errors).parse(script_);
}

TXDBTable* TXDBDataBaseStructure::AddTable(const QString& name) {
    TXDBTable* table = tables_.add(name, std::make_unique<TXDBTable>(name));
    if (!table) throw XException(QStringLiteral("Table already added"));
    return table;
}
