#pragma once
// Brings a configuration's database to the structure of a schema script with the schema
// manager (TXDBStructureUpgrade): what the script declares and the database lacks is added;
// nothing is dropped, so the DataServer's own tables stay. A step that fails leaves the
// database as it was before it. The objects belong to owner (the attaching user).

#include <QString>
#include <functional>

class FbAttachment;

namespace DsSchemaUpgrade {

// Applies the script; progress receives one text per step. Returns whether anything had
// to change. Raises XException (the failing step's error) on failure.
// A script that does not parse raises with the parser's messages, before anything changes.
bool apply(FbAttachment& attachment, const QString& owner, const QString& script,
           const std::function<void(const QString& message)>& progress);

}  // namespace DsSchemaUpgrade
