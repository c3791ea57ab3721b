#pragma once
// Looking up the program's command-line parameters.

#include <QString>
#include <QStringList>

namespace XCommandLine {

// 1-based position of the first parameter (after the program name) equal to parameter
// without regard to case; 0 when absent.
int parameterIndex(const QString& parameter, const QStringList& arguments);
// The same over the running program's arguments.
int parameterIndex(const QString& parameter);

}  // namespace XCommandLine
