#pragma once
// Brings a configuration's database to the structure of a schema script with the schema
// manager, one step at a time; a step that fails leaves the database as it was before it.

#include <QString>
#include <functional>

class FbAttachment;

namespace DsSchemaUpgrade {

// Applies the script; progress receives one text per step. Returns whether anything had
// to change. Raises XException (the failing step's error) on failure.
bool apply(FbAttachment& attachment, const QString& script,
           const std::function<void(const QString& message)>& progress);

}  // namespace DsSchemaUpgrade
