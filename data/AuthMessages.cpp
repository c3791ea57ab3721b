/*
 * Writes and reads the CHECK bodies of the AUTH service in a fixed field order: the configuration
 * name, then a scrambled string, then, in the reply only, the ok flag. The scramble key is derived
 * from the client id, so the reader must pass the same id the writer used, or the password and
 * token come out garbled.
 */
#include "AuthMessages.h"

#include "CheckScramble.h"
#include "Cp1252.h"
#include "KeyedScramble.h"
#include "TXData.h"

namespace AuthMessages {

void CheckRequest::write(TXData& out, qint32 clientID) const {
    out.putString(cfg);
    QByteArray bytes = Cp1252::encode(password);
    // An empty password skips scrambling and travels empty; read mirrors this at 604.
    if (!bytes.isEmpty()) KeyedScramble::forward(bytes, CheckScramble::passwordKey(clientID));
    out.putString(bytes);
}

CheckRequest CheckRequest::read(TXData& in, qint32 clientID) {
    CheckRequest r;
    r.cfg = in.getString();
    QByteArray bytes = in.getStringBytes();
    if (!bytes.isEmpty()) KeyedScramble::reverse(bytes, CheckScramble::passwordKey(clientID));
    r.password = Cp1252::decode(bytes);
    return r;
}

void CheckReply::write(TXData& out, qint32 clientID) const {
    out.putString(cfg);
    QByteArray bytes = token;
    // The token is scrambled with the reply key, a key separate from the password's, and unlike
    // the password it is scrambled even when empty.
    KeyedScramble::forward(bytes, CheckScramble::replyKey(clientID));
    out.putString(bytes);
    out.putBool(ok);
}

CheckReply CheckReply::read(TXData& in, qint32 clientID) {
    CheckReply r;
    r.cfg = in.getString();
    r.token = in.getStringBytes();
    KeyedScramble::reverse(r.token, CheckScramble::replyKey(clientID));
    r.ok = in.getBool();
    return r;
}

}  // namespace AuthMessages
