#pragma once
// The scramble of the "CHECK" message, shared by the client and the DataServer so that both
// ends use the same keys. The password a client sends is scrambled forward with the decimal
// text of kPasswordMultiplier * ClientID + kPasswordAddend as key; the second string of the
// reply is scrambled with a second pair. This hides the password from a casual look at the
// traffic; it is no protection against anyone who reads the protocol.

#include <QByteArray>
#include <QtGlobal>

namespace CheckScramble {

constexpr qint64 kPasswordMultiplier = 7919;
constexpr qint64 kPasswordAddend = 104729;
constexpr qint64 kReplyMultiplier = 6271;
constexpr qint64 kReplyAddend = 15485863;

// Key of the password a client with this id sends.
QByteArray passwordKey(qint32 clientID);
// Key of the second string of the reply to that client.
QByteArray replyKey(qint32 clientID);

}  // namespace CheckScramble
