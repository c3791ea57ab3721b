#include "TXTCPLog.h"

#include <QDir>

#include "Cp1252.h"
#include "XInstallSettings.h"

namespace {

// A message may carry characters that the log's Windows-1252 text cannot hold: they become "?".
QString encodable(QString text) {
    if (Cp1252::canEncode(text)) return text;
    for (QChar& c : text)
        if (!Cp1252::canEncode(QString(c))) c = u'?';
    return text;
}

}  // namespace

void TXTCPLog::setFolder(const QString& folder) {
    folder_ = folder;
}

QString TXTCPLog::folder() const {
    if (!folder_.isEmpty()) return folder_;
    try {
        return XInstallSettings::current().logFolder();
    } catch (const std::exception&) {
        return {};
    }
}

QString TXTCPLog::filePath() const {
    const QString logFolder = folder();
    return logFolder.isEmpty() ? QString() : QDir(logFolder).filePath(kFileName);
}

void TXTCPLog::add(const QString& id, const QString& text) {
    const QString path = filePath();
    if (path.isEmpty()) return;
    try {
        if (file_.fileName() != path) file_.setFileName(path);
        file_.add(id, encodable(text));
    } catch (const std::exception&) {
        // The log is best effort; see the header.
    }
}
