/*
 * Writes and reads the SESS bodies field by field with TXData. Each read() calls the getters in
 * the same order as the matching write()'s putters, so changing one without the other shifts every
 * later field. Most requests open with SessionAddress's three fields; replies open with the client
 * session index. CommandRequest and SelectRequest end with the statement body, so its checks run
 * last. An error raised while reading leaves the struct being built unreturned.
 */
#include "SessMessages.h"

#include "TXData.h"

namespace SessMessages {

void SessionAddress::write(TXData& out) const {
    out.putInt(csid);
    out.putString(cfg);
    out.putInt(ssid);
}

SessionAddress SessionAddress::read(TXData& in) {
    SessionAddress r;
    r.csid = in.getInt();
    r.cfg = in.getString();
    r.ssid = in.getInt();
    return r;
}

void CreateRequest::write(TXData& out) const {
    out.putInt(csid);
    out.putString(cfg);
    out.putString(op);
}

CreateRequest CreateRequest::read(TXData& in) {
    CreateRequest r;
    r.csid = in.getInt();
    r.cfg = in.getString();
    r.op = in.getString();
    return r;
}

void CommandRequest::write(TXData& out) const {
    // Opens with the same three fields as the body of "FREE".
    session.write(out);
    out.putString(id);
    statement.write(out);
}

CommandRequest CommandRequest::read(TXData& in) {
    CommandRequest r;
    r.session = SessionAddress::read(in);
    r.id = in.getString();
    r.statement = SQLStatementBody::read(in);
    return r;
}

void SelectRequest::write(TXData& out) const {
    session.write(out);
    out.putString(id);
    // The numeric id comes between the string id and the statement, the same order FreeSQLRequest
    // uses.
    out.putInt(numericId);
    statement.write(out);
}

SelectRequest SelectRequest::read(TXData& in) {
    SelectRequest r;
    r.session = SessionAddress::read(in);
    r.id = in.getString();
    r.numericId = in.getInt();
    r.statement = SQLStatementBody::read(in);
    return r;
}

void FetchRequest::write(TXData& out) const {
    session.write(out);
    out.putString(id);
    // The flag is the last field, after the id.
    out.putBool(more);
}

FetchRequest FetchRequest::read(TXData& in) {
    FetchRequest r;
    r.session = SessionAddress::read(in);
    r.id = in.getString();
    r.more = in.getBool();
    return r;
}

void FreeSQLRequest::write(TXData& out) const {
    session.write(out);
    out.putString(id);
    out.putInt(numericId);
}

FreeSQLRequest FreeSQLRequest::read(TXData& in) {
    FreeSQLRequest r;
    r.session = SessionAddress::read(in);
    r.id = in.getString();
    r.numericId = in.getInt();
    return r;
}

void SequenceRequest::write(TXData& out) const {
    session.write(out);
    out.putString(id);
    out.putString(table);
    out.putString(field);
    // The quantity is 32-bit, while sequence values such as FreeSequenceRequest's value are
    // 64-bit.
    out.putInt(quantity);
}

SequenceRequest SequenceRequest::read(TXData& in) {
    SequenceRequest r;
    r.session = SessionAddress::read(in);
    r.id = in.getString();
    r.table = in.getString();
    r.field = in.getString();
    r.quantity = in.getInt();
    return r;
}

void FreeSequenceRequest::write(TXData& out) const {
    // No session address here: the body opens with the configuration, so it cannot be read with
    // SessionAddress::read.
    out.putString(cfg);
    out.putString(table);
    out.putString(field);
    // A 64-bit value, then a 32-bit quantity, the same widths and order as SequenceReply's last
    // two fields.
    out.putInt64(value);
    out.putInt(quantity);
}

FreeSequenceRequest FreeSequenceRequest::read(TXData& in) {
    FreeSequenceRequest r;
    r.cfg = in.getString();
    r.table = in.getString();
    r.field = in.getString();
    r.value = in.getInt64();
    r.quantity = in.getInt();
    return r;
}

void SemaphoreAcquireRequest::write(TXData& out) const {
    session.write(out);
    out.putString(name);
    out.putString(data);
    out.putString(semaphoreId);
    // Both flags follow the three strings, firstFlag before secondFlag.
    out.putBool(firstFlag);
    out.putBool(secondFlag);
}

SemaphoreAcquireRequest SemaphoreAcquireRequest::read(TXData& in) {
    SemaphoreAcquireRequest r;
    r.session = SessionAddress::read(in);
    r.name = in.getString();
    r.data = in.getString();
    r.semaphoreId = in.getString();
    r.firstFlag = in.getBool();
    r.secondFlag = in.getBool();
    return r;
}

void SemaphoreReleaseRequest::write(TXData& out) const {
    session.write(out);
    out.putString(name);
    out.putString(semaphoreId);
}

SemaphoreReleaseRequest SemaphoreReleaseRequest::read(TXData& in) {
    SemaphoreReleaseRequest r;
    r.session = SessionAddress::read(in);
    r.name = in.getString();
    r.semaphoreId = in.getString();
    return r;
}

void CreateReply::write(TXData& out) const {
    out.putInt(csid);
    out.putString(cfg);
    out.putString(op);
    out.putBool(ok);
    // The session id is written only when ok is true, so a failed reply is one integer shorter.
    if (ok) out.putInt(ssid);
}

CreateReply CreateReply::read(TXData& in) {
    CreateReply r;
    r.csid = in.getInt();
    r.cfg = in.getString();
    r.op = in.getString();
    r.ok = in.getBool();
    // read() tests the same flag, so a failed reply leaves ssid at its default of -1.
    if (r.ok) r.ssid = in.getInt();
    return r;
}

void FetchStructHeader::write(TXData& out) const {
    out.putInt(csid);
    out.putString(id);
    out.putInt(numericId);
    // The field list that the caller writes after this header comes right after totalCount.
    out.putInt(totalCount);
}

FetchStructHeader FetchStructHeader::read(TXData& in) {
    FetchStructHeader r;
    r.csid = in.getInt();
    r.id = in.getString();
    r.numericId = in.getInt();
    r.totalCount = in.getInt();
    return r;
}

void FetchHeader::write(TXData& out) const {
    out.putInt(csid);
    out.putString(id);
    // Like FetchStructHeader's opening without totalCount; what follows depends on whether the id
    // names a select or a command.
    out.putInt(numericId);
}

FetchHeader FetchHeader::read(TXData& in) {
    FetchHeader r;
    r.csid = in.getInt();
    r.id = in.getString();
    r.numericId = in.getInt();
    return r;
}

void SQLErrorReply::write(TXData& out) const {
    out.putInt(csid);
    out.putString(id);
    out.putString(error);
}

SQLErrorReply SQLErrorReply::read(TXData& in) {
    SQLErrorReply r;
    r.csid = in.getInt();
    r.id = in.getString();
    r.error = in.getString();
    return r;
}

void SequenceReply::write(TXData& out) const {
    out.putInt(csid);
    out.putString(id);
    out.putString(table);
    out.putString(field);
    // firstValue and quantity together describe the values granted.
    out.putInt64(firstValue);
    out.putInt(quantity);
}

SequenceReply SequenceReply::read(TXData& in) {
    SequenceReply r;
    r.csid = in.getInt();
    r.id = in.getString();
    r.table = in.getString();
    r.field = in.getString();
    r.firstValue = in.getInt64();
    r.quantity = in.getInt();
    return r;
}

void SequenceErrorReply::write(TXData& out) const {
    out.putInt(csid);
    out.putString(id);
    out.putString(table);
    out.putString(field);
    // Table and field are repeated before the error text.
    out.putString(error);
}

SequenceErrorReply SequenceErrorReply::read(TXData& in) {
    SequenceErrorReply r;
    r.csid = in.getInt();
    r.id = in.getString();
    r.table = in.getString();
    r.field = in.getString();
    r.error = in.getString();
    return r;
}

void SemaphoreReply::write(TXData& out) const {
    out.putInt(csid);
    out.putString(name);
    out.putString(data);
    // One body for both semaphore replies; which reply it is depends only on the command name.
    out.putString(semaphoreId);
}

SemaphoreReply SemaphoreReply::read(TXData& in) {
    SemaphoreReply r;
    r.csid = in.getInt();
    r.name = in.getString();
    r.data = in.getString();
    r.semaphoreId = in.getString();
    return r;
}

void UnknownOPReply::write(TXData& out) const {
    // The integer comes first, before the operation name, and takes the place that csid holds in
    // the other replies.
    out.putInt(unused);
    out.putString(op);
}

UnknownOPReply UnknownOPReply::read(TXData& in) {
    UnknownOPReply r;
    r.unused = in.getInt();
    r.op = in.getString();
    return r;
}

}  // namespace SessMessages
