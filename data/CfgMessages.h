#pragma once
// Bodies of the "CFG" service (version, locks and schema upgrade of a configuration), shared
// by the client and the DataServer. Each struct writes and reads one body in the TXData
// encoding; reading a short body raises the TXData read errors.

#include <QString>

class TXData;

namespace CfgMessages {

inline const QString kService = QStringLiteral("CFG");
inline const QString kVersion = QStringLiteral("VERSION");
inline const QString kLock = QStringLiteral("LOCK");
inline const QString kUnlock = QStringLiteral("UNLOCK");
inline const QString kUpgradeBegin = QStringLiteral("UPGRADEBEGIN");
inline const QString kUpgradeEnd = QStringLiteral("UPGRADEEND");
inline const QString kSetVersion = QStringLiteral("SETVERSION");
inline const QString kLockExclusive = QStringLiteral("LOCKEXCLUSIVE");  // server to client
inline const QString kUpgradeMsg = QStringLiteral("UPGRADEMSG");        // server to client

// A body of the configuration name alone: the "VERSION", "LOCK" and "UNLOCK" requests, the
// "UPGRADEEND" and "LOCKEXCLUSIVE" replies.
struct CfgName {
    QString cfg;

    void write(TXData& out) const;
    static CfgName read(TXData& in);
    bool operator==(const CfgName&) const = default;
};

// "VERSION" and "SETVERSION" replies: the version text follows only when ok.
struct VersionReply {
    QString cfg;
    bool ok = false;
    QString version;

    void write(TXData& out) const;
    static VersionReply read(TXData& in);
    bool operator==(const VersionReply&) const = default;
};

// "LOCK" and "UNLOCK" replies.
struct LockReply {
    QString cfg;
    bool success = false;

    void write(TXData& out) const;
    static LockReply read(TXData& in);
    bool operator==(const LockReply&) const = default;
};

// "UPGRADEBEGIN" request: the whole schema script and two flags the server interprets.
struct UpgradeBeginRequest {
    QString cfg;
    QString script;
    bool firstFlag = false;
    bool secondFlag = false;

    void write(TXData& out) const;
    static UpgradeBeginRequest read(TXData& in);
    bool operator==(const UpgradeBeginRequest&) const = default;
};

// "UPGRADEBEGIN" reply.
struct UpgradeBeginReply {
    QString cfg;
    bool updated = false;

    void write(TXData& out) const;
    static UpgradeBeginReply read(TXData& in);
    bool operator==(const UpgradeBeginReply&) const = default;
};

// "UPGRADEEND" request: the whole schema script.
struct UpgradeEndRequest {
    QString cfg;
    QString script;

    void write(TXData& out) const;
    static UpgradeEndRequest read(TXData& in);
    bool operator==(const UpgradeEndRequest&) const = default;
};

// "SETVERSION" request.
struct SetVersionRequest {
    QString cfg;
    QString version;

    void write(TXData& out) const;
    static SetVersionRequest read(TXData& in);
    bool operator==(const SetVersionRequest&) const = default;
};

// "UPGRADEMSG" notice: a code (matched against the configuration names) and a message.
struct UpgradeMsg {
    QString code;
    QString message;

    void write(TXData& out) const;
    static UpgradeMsg read(TXData& in);
    bool operator==(const UpgradeMsg&) const = default;
};

}  // namespace CfgMessages
