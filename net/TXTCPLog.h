#pragma once
// The TCP log: failures caught inside the packet client's socket and timer handlers, one
// log-file entry each, in the file "TCPLog.txt" of the log folder. The file is opened for
// each entry and closed again. Without a folder nothing is written. Writing never raises:
// a log that cannot be written must not take the connection down with it.

#include <QString>

#include "TXLogFile.h"

class TXTCPLog {
public:
    static constexpr const char* kFileName = "TCPLog.txt";

    QString folder() const { return folder_; }
    void setFolder(const QString& folder);
    // The log file's path; empty without a folder.
    QString filePath() const { return file_.fileName(); }

    void add(const QString& id, const QString& text);

private:
    QString folder_;
    TXLogFile file_;
};
