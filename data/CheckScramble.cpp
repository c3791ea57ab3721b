/*
 * Builds each key as the decimal text of multiplier times client id plus addend, computed in 64
 * bits.
 */
#include "CheckScramble.h"

namespace CheckScramble {

QByteArray passwordKey(qint32 clientID) {
    return QByteArray::number(kPasswordMultiplier * clientID + kPasswordAddend);
}

QByteArray replyKey(qint32 clientID) {
    return QByteArray::number(kReplyMultiplier * clientID + kReplyAddend);
}

}  // namespace CheckScramble
