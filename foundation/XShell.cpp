/*
 * Starts an existing file detached: executables run from their own folder, and any other existing
 * path is handed to xdg-open.
 */
#include "XShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace XShell {

bool run(const QString& file, const QString& parameters) {
    const QFileInfo info(file);
    // A missing path answers false before anything is started.
    if (!info.exists()) return false;
    const QStringList arguments = QProcess::splitCommand(parameters);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), arguments, info.absolutePath());
    return QProcess::startDetached(QStringLiteral("xdg-open"), {info.absoluteFilePath()});
}

}  // namespace XShell
