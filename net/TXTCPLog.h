#pragma once
// The TCP log: failures caught inside the packet client's socket and timer handlers, one
// log-file entry each, in the file "TCPLog.txt" of the log folder: the installation's log
// folder (XInstallSettings) unless another one is set. The file is opened for each entry
// and closed again. Writing never raises: a log that cannot be written (or settings that
// cannot be read) must not take the connection down with it.

#include <QString>

#include "TXLogFile.h"

class TXTCPLog {
public:
    static constexpr const char* kFileName = "TCPLog.txt";
    // Wide enough for the longest id, "C.SocketClientOnSessionConnected", so that an id
    // never runs into its text.
    static constexpr int kIdColumnSize = 32;

    TXTCPLog() { file_.setIdColumnSize(kIdColumnSize); }

    // Replaces the installation's log folder for this log.
    void setFolder(const QString& folder);
    // The log file's path; empty when no folder is set and the settings cannot be read.
    QString filePath() const;

    void add(const QString& id, const QString& text);

private:
    QString folder() const;

    QString folder_;
    TXLogFile file_;
};
