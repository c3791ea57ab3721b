#include "XPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace XPath {

QString programFolder() {
    // Before the application object exists the kernel still knows the program file.
    const QString folder =
        QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    return withTrailingSeparator(folder);
}

QString withTrailingSeparator(const QString& folder) {
    if (folder.trimmed().isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

}  // namespace XPath
