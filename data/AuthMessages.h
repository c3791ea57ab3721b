#pragma once
// Bodies of the "AUTH" service (authentication of database configurations), shared by the
// client and the DataServer. Each struct writes and reads one body in the TXData encoding;
// reading a short body raises the TXData read errors.

#include <QByteArray>
#include <QString>

class TXData;

namespace AuthMessages {

inline const QString kService = QStringLiteral("AUTH");
inline const QString kCheck = QStringLiteral("CHECK");    // request and reply
inline const QString kLogout = QStringLiteral("LOGOUT");  // request and reply, no body

// "CHECK" request: configuration name (empty: the client's default) and the password. A
// non-empty password travels scrambled under the key of the sender's client id; an empty one
// travels empty.
struct CheckRequest {
    QString cfg;
    QString password;

    void write(TXData& out, qint32 clientID) const;
    static CheckRequest read(TXData& in, qint32 clientID);
    bool operator==(const CheckRequest&) const = default;
};

// "CHECK" reply: configuration name, a second string the client unscrambles and discards,
// and whether the password was accepted.
struct CheckReply {
    QString cfg;
    QByteArray token;
    bool ok = false;

    void write(TXData& out, qint32 clientID) const;
    static CheckReply read(TXData& in, qint32 clientID);
    bool operator==(const CheckReply&) const = default;
};

}  // namespace AuthMessages
