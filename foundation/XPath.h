#pragma once
// Folder helpers. Folders the system hands around end with "/".

#include <QString>

namespace XPath {

// The folder of the running program file, with a trailing "/".
QString programFolder();
// folder with a trailing "/" added when missing; a blank text stays as it is.
QString withTrailingSeparator(const QString& folder);

}  // namespace XPath
