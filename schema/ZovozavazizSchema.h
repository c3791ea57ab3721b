#pragma once
// The database schema of the system, carried as a schema script built into the programs.

#include <QString>
#include <QStringList>

class TXDBDataBaseStructure;

namespace ZovozavazizSchema {

// Version of the schema script.
inline const QString version = QStringLiteral("1.0.13");
// Owner name of the database objects.
inline const QString owner = QStringLiteral("QAL");

// The script text, one line per entry.
QStringList scriptLines();

// Gives a schema component the script, its version and owner, and parses it.
void load(TXDBDataBaseStructure& structure);

}  // namespace ZovozavazizSchema
