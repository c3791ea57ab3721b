#pragma once
// Name maps of the framework's calls and record checks: pairs "left=right" separated by ";",
// blanks trimmed; a pair without "=" uses one name for both sides.
#include <QString>
#include <utility>
#include <vector>

namespace FieldMap {

using Pairs = std::vector<std::pair<QString, QString>>;

// "a=b; c" -> {("a","b"), ("c","c")}; empty parts are skipped.
Pairs split(const QString& map);

}  // namespace FieldMap
