#pragma once
// Where a Firebird database lives and who attaches to it.
//
// The location is either a file path, opened by the embedded engine inside this process,
// or "host:path" / "host/port:path", attached through a Firebird server. The embedded
// engine checks no password; the user name still becomes the owner of what it creates.

#include <QString>

struct FbConnectParams {
    QString location;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    // For a database being created: whether every write waits for the disk (forced
    // writes). Only throwaway databases, such as those of tests, turn it off.
    bool forcedWrites = true;

    // True when the location names a server ("host:path", "host/port:path"): the text
    // before the first ':' is a host name (beginning with a letter or digit) with an
    // optional "/port". As for Firebird itself, a relative path such as "dir/x:y.fdb"
    // reads as a server; write "./dir/x:y.fdb" for such a file.
    static bool isRemoteLocation(const QString& location);
    bool isRemote() const { return isRemoteLocation(location); }

    // The engine to use, as a value of the client library's "Providers" setting: only the
    // embedded engine for a file path (so a missing file is not retried on a local
    // server), only the network client for a server.
    QString providers() const;
};
