#pragma once
// Notices of the "ERR" service (server to client only): the command is the notice's name and
// the body its arguments. Shared by the client (whose receivers read them) and the
// DataServer (which writes them).

#include <QString>

class TXData;

namespace ErrMessages {

inline const QString kService = QStringLiteral("ERR");
inline const QString kMustBeAdm = QStringLiteral("MUSTBEADM");  // no body
inline const QString kMustBeLogged =
    QStringLiteral("MUSTBELOGGED");                               // one string: the configuration
inline const QString kUpgrade = QStringLiteral("UPGRADE");        // CfgText body
inline const QString kCfgOpening = QStringLiteral("CFGOPENING");  // CfgText body
inline const QString kCfgError = QStringLiteral("CFGERROR");      // CfgText body
inline const QString kUnknownSemaphore = QStringLiteral("UNKNOWNSEMAPHORE");  // CfgText body

// Two strings: a configuration (or, for "UNKNOWNSEMAPHORE", the semaphore name) and a text.
struct CfgText {
    QString cfg;
    QString text;

    void write(TXData& out) const;
    static CfgText read(TXData& in);
    bool operator==(const CfgText&) const = default;
};

}  // namespace ErrMessages
