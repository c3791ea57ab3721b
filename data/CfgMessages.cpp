/*
 * Writes and reads each body of the CFG service. Every read takes the fields in exactly the order
 * its write puts them, so any change to a body must be made in both the write and the read.
 */
#include "CfgMessages.h"

#include "TXData.h"

namespace CfgMessages {

void CfgName::write(TXData& out) const {
    out.putString(cfg);
}

CfgName CfgName::read(TXData& in) {
    // The single field is read straight into the aggregate.
    return {in.getString()};
}

void VersionReply::write(TXData& out) const {
    out.putString(cfg);
    out.putBool(ok);
    // The version travels only when ok is true. A failed reply therefore carries no version and
    // reads back with an empty one.
    if (ok) out.putString(version);
}

VersionReply VersionReply::read(TXData& in) {
    VersionReply r;
    r.cfg = in.getString();
    r.ok = in.getBool();
    if (r.ok) r.version = in.getString();
    return r;
}

void LockReply::write(TXData& out) const {
    out.putString(cfg);
    out.putBool(success);
}

LockReply LockReply::read(TXData& in) {
    LockReply r;
    r.cfg = in.getString();
    r.success = in.getBool();
    return r;
}

void UpgradeBeginRequest::write(TXData& out) const {
    out.putString(cfg);
    out.putString(script);
    out.putBool(firstFlag);
    // The two flags travel in this order; read takes them back in the same order, and the server
    // gives them their meaning.
    out.putBool(secondFlag);
}

UpgradeBeginRequest UpgradeBeginRequest::read(TXData& in) {
    UpgradeBeginRequest r;
    r.cfg = in.getString();
    r.script = in.getString();
    r.firstFlag = in.getBool();
    r.secondFlag = in.getBool();
    return r;
}

void UpgradeBeginReply::write(TXData& out) const {
    out.putString(cfg);
    out.putBool(updated);
}

UpgradeBeginReply UpgradeBeginReply::read(TXData& in) {
    UpgradeBeginReply r;
    r.cfg = in.getString();
    r.updated = in.getBool();
    return r;
}

void UpgradeEndRequest::write(TXData& out) const {
    out.putString(cfg);
    out.putString(script);
}

UpgradeEndRequest UpgradeEndRequest::read(TXData& in) {
    UpgradeEndRequest r;
    r.cfg = in.getString();
    r.script = in.getString();
    return r;
}

void SetVersionRequest::write(TXData& out) const {
    out.putString(cfg);
    out.putString(version);
}

SetVersionRequest SetVersionRequest::read(TXData& in) {
    SetVersionRequest r;
    r.cfg = in.getString();
    r.version = in.getString();
    return r;
}

void UpgradeMsg::write(TXData& out) const {
    // The code comes first, then the message, matching the order of the read below.
    out.putString(code);
    out.putString(message);
}

UpgradeMsg UpgradeMsg::read(TXData& in) {
    UpgradeMsg r;
    r.code = in.getString();
    r.message = in.getString();
    return r;
}

}  // namespace CfgMessages
