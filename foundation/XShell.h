#pragma once
// Starting a file the way the desktop would: a program runs with the given parameters,
// any other file opens in the application the desktop associates with it (xdg-open).
// No command shell is involved, so names and parameters cannot inject commands.

#include <QString>

namespace XShell {

// Starts file (parameters are split as a command line would split them, quotes honoured)
// and answers whether it could be started.
bool run(const QString& file, const QString& parameters = QString());

}  // namespace XShell
