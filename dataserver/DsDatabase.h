#pragma once
// What the DataServer keeps in each configuration's database besides the schema: the
// DataServer-owned tables DS_METADATA (name/value pairs, among them the schema version)
// and DS_SEQUENCE (the next free key value per table and field, so that a restart never
// hands out a value twice). Their columns are VARCHAR and NUMERIC(18,0), types the schema
// manager's catalogue reader knows.

#include <QString>
#include <memory>

#include "DsConfiguration.h"

class FbAttachment;

namespace DsDatabase {

inline const QString kMetadataTable = QStringLiteral("DS_METADATA");
inline const QString kSequenceTable = QStringLiteral("DS_SEQUENCE");
inline const QString kNoVersion = QStringLiteral("0.0.0");

// Attaches to the configuration's database. A database file that does not exist yet is
// created first (embedded engine). The DataServer's own tables are created when missing.
// Raises FbError / XException on failure.
std::unique_ptr<FbAttachment> open(const DsConfiguration& cfg);

// The schema version recorded in the database ("0.0.0" when none was recorded).
QString readVersion(FbAttachment& attachment);
// Records the schema version (committed at once); it also ends a pending upgrade.
void writeVersion(FbAttachment& attachment, const QString& version);

// Whether an upgrade changed the structure and no version was recorded since: the data
// steps that follow a structural change have not been completed.
bool isUpgradePending(FbAttachment& attachment);
void markUpgradePending(FbAttachment& attachment);

// Whether a name can be used as an unquoted SQL identifier (letters, digits, "_" and "$",
// beginning with a letter, at most 63 characters). Table and field names that clients send
// are checked with it before they become part of a statement.
bool isPlainIdentifier(const QString& name);

}  // namespace DsDatabase
