#include "TXTCPLog.h"

#include <QDir>

#include "Cp1252.h"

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
    file_.setFileName(folder.isEmpty() ? QString() : QDir(folder).filePath(kFileName));
}

void TXTCPLog::add(const QString& id, const QString& text) {
    if (folder_.isEmpty()) return;
    try {
        file_.add(id, encodable(text));
    } catch (const std::exception&) {
        // The log is best effort; see the header.
    }
}
