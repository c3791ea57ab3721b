#pragma once
// The DataServer's settings file (INI). Example (relative paths are taken from the file's
// folder):
//
//   [DataServer]
//   Listen=127.0.0.1:59504
//   LogFile=dataserver.log
//   LockFolder=locks
//   ProbeIntervalSeconds=30
//   DropAfterSeconds=90
//
//   [Configuration.ZOVOZAVAZIZ]
//   Database=zovozavaziz.fdb
//   DatabaseUser=QAL
//   DatabasePassword=
//   PasswordHash=
//
// Listen: address and port to listen on. LogFile: the server's log. LockFolder: the lock
// tables of the embedded engine. ProbeIntervalSeconds: a "$LIB$WARNING" probe goes to each
// client at this interval. DropAfterSeconds: a client that sent nothing for this long is
// dropped. Database: a file path (embedded engine), "host:path" or "host/port:path" (a
// Firebird server). DatabaseUser: the user that attaches, owner of the schema objects.
// DatabasePassword: that user's password on a Firebird server. PasswordHash: the hash of
// the configuration password clients give (set with --set-password; empty: no password).
//
// The file may hold a Firebird server's password, so it is written readable by its owner
// only.

#include <QString>
#include <vector>

#include "DsConfiguration.h"

class DsSettings {
public:
    static constexpr quint16 kDefaultPort = 59504;
    static inline const QString kDefaultConfiguration = QStringLiteral("ZOVOZAVAZIZ");
    static inline const QString kFileName = QStringLiteral("dataserver.ini");

    // Reads the file; raises XException when it is missing, unreadable or malformed.
    static DsSettings load(const QString& path);
    // Writes a new file for the default configuration with an embedded database in folder
    // and an empty configuration password, and reads it back.
    static DsSettings createDefault(const QString& path, const QString& folder);

    // Stores a configuration's new password hash in the file.
    void setPasswordHash(const QString& cfg, const QString& hash);

    const QString& path() const { return path_; }
    const QString& listenAddress() const { return listenAddress_; }
    quint16 listenPort() const { return listenPort_; }
    // "ADDR:PORT" (port 0: any free port); raises XException for a malformed text.
    void setListen(const QString& addressAndPort);
    const QString& logFile() const { return logFile_; }
    const QString& lockFolder() const { return lockFolder_; }
    int probeIntervalMs() const { return probeIntervalMs_; }
    int dropAfterMs() const { return dropAfterMs_; }

    const std::vector<DsConfiguration>& configurations() const { return configurations_; }
    // The configuration of a name (without regard to case), or nullptr.
    const DsConfiguration* find(const QString& name) const;

private:
    QString path_;
    QString listenAddress_ = QStringLiteral("127.0.0.1");
    quint16 listenPort_ = kDefaultPort;
    QString logFile_;
    QString lockFolder_;
    int probeIntervalMs_ = 30000;
    int dropAfterMs_ = 90000;
    std::vector<DsConfiguration> configurations_;
};
