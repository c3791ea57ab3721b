// The message bodies shared with the DataServer: exact bytes of representative bodies, the
// CHECK scramble, round trips of every body, and truncated bodies that must raise.
#include <gtest/gtest.h>

#include "AuthMessages.h"
#include "CfgMessages.h"
#include "ErrMessages.h"
#include "SessMessages.h"
#include "TXData.h"
#include "WireBytes.h"
#include "XException.h"

using namespace WireBytes;

namespace {

template <typename Message>
QByteArray bytesOf(const Message& m) {
    // Collects the body exactly as the message writes it, with nothing added around it.
    TXData out;
    m.write(out);
    return out.finish();
}

// Writes, reads back, and checks that every shorter prefix of the body raises a read error.
template <typename Message>
void checkRoundTrip(const Message& m) {
    const QByteArray bytes = bytesOf(m);
    TXData in(bytes);
    // Relies on the message type's equality operator to compare every field read back.
    EXPECT_TRUE(Message::read(in) == m);
    // Checks that the reader used up every byte, so no written field is left unread.
    EXPECT_TRUE(in.atEnd());
    // Every strict prefix is tried, from the empty body up to one byte short, so each field must
    // raise when it is cut off.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        TXData shortBody(bytes.left(n));
        EXPECT_THROW(Message::read(shortBody), XException) << "prefix of " << n << " bytes";
    }
}

SQLStatementBody statement() {
    SQLStatementBody s;
    s.sql = QStringLiteral("UPDATE T SET A=:A WHERE ID=:orbwkey_ID");
    // The marker travels as its name, and it shows up as "tsRunning" in the SelectRequest bytes.
    s.marker = tsRunning;
    // Adding "SA" first and "Iorbwkey_ID" second shows the written order: the bytes below list
    // "Iorbwkey_ID" first.
    s.params.set(QStringLiteral("SA"), XVariant::fromString(QStringLiteral("ção")));
    s.params.set(QStringLiteral("Iorbwkey_ID"), XVariant::fromInt(3));
    return s;
}

}  // namespace

TEST(CheckMessage, PasswordIsScrambledWithTheClientKey) {
    // client 7: key "160162" (7919 * 7 + 104729); "a" - '1' + 1 = 0x31, "b" + '6' + 2 = 0x9a
    TXData out;
    AuthMessages::CheckRequest{QStringLiteral("ZOVOZAVAZIZ"), QStringLiteral("ab")}.write(out, 7);
    const QByteArray bytes = out.finish();
    EXPECT_EQ(bytes.toHex(' '), (str("ZOVOZAVAZIZ") + str("\x31\x9a")).toHex(' '));
    TXData in(bytes);
    EXPECT_EQ(AuthMessages::CheckRequest::read(in, 7).password, QStringLiteral("ab"));
    TXData wrongClient(bytes);
    // Reading with another client's key does not give back the password, so the scramble depends
    // on the client id.
    EXPECT_NE(AuthMessages::CheckRequest::read(wrongClient, 9).password, QStringLiteral("ab"));
}

TEST(CheckMessage, EmptyPasswordTravelsEmpty) {
    TXData out;
    AuthMessages::CheckRequest{QString(), QString()}.write(out, 7);
    // An empty password gives an empty string, so the scramble adds no bytes.
    EXPECT_EQ(out.finish(), str("") + str(""));
}

TEST(CheckMessage, ReplyTokenRoundTripsUnderTheSecondKey) {
    // The token holds a zero byte and a 0xff byte, so the round trip also covers binary content
    // and not only text.
    const AuthMessages::CheckReply reply{QStringLiteral("CFG"), QByteArray("token\x00\xff", 7),
                                         true};
    TXData out;
    reply.write(out, 42);
    const QByteArray bytes = out.finish();
    // The token's plain text must not appear in the written body.
    EXPECT_FALSE(bytes.contains("token"));
    TXData in(bytes);
    EXPECT_TRUE(AuthMessages::CheckReply::read(in, 42) == reply);
    // Dropping just the last byte must raise.
    TXData shortBody(bytes.left(bytes.size() - 1));
    EXPECT_THROW(AuthMessages::CheckReply::read(shortBody, 42), XException);
}

TEST(SessionMessages, RepresentativeBodiesAreByteExact) {
    using namespace SessMessages;
    // A request body is the integer followed by the two strings, with no header.
    EXPECT_EQ(bytesOf(CreateRequest{2, "ZOVOZAVAZIZ", "CULTURA"}),
              i32(2) + str("ZOVOZAVAZIZ") + str("CULTURA"));
    // With the flag true, the reply ends with the trailing integer.
    EXPECT_EQ(bytesOf(CreateReply{2, "C", "OP", true, 99}),
              i32(2) + str("C") + str("OP") + boolean(true) + i32(99));
    // With the flag false, the trailing integer is left out.
    EXPECT_EQ(bytesOf(CreateReply{2, "C", "OP", false, 99}),
              i32(2) + str("C") + str("OP") + boolean(false));
    // The session address is written as an integer, a string and another integer, before the
    // statement id.
    EXPECT_EQ(bytesOf(FetchRequest{{1, "C", 5}, "sel", true}),
              i32(1) + str("C") + i32(5) + str("sel") + boolean(true));
    EXPECT_EQ(bytesOf(SelectRequest{{1, "C", 5}, "sel", 3, statement()}),
              i32(1) + str("C") + i32(5) + str("sel") + i32(3) + i32(1) +
                  str("UPDATE T SET A=:A WHERE ID=:orbwkey_ID") + str("tsRunning") + i32(2) +
                  str("Iorbwkey_ID") + i16(3) + i32(3) + str("SA") + i16(256) + str("\xe7\xe3o"));
    // This value does not fit in 32 bits, so the value field must be written as 64 bits; the
    // request carries no session address, only the configuration name.
    EXPECT_EQ(bytesOf(FreeSequenceRequest{"C", "T", "ID", 0x100000000LL, 4}),
              str("C") + str("T") + str("ID") + i64(0x100000000LL) + i32(4));
    // A false flag leaves out the version string.
    EXPECT_EQ(bytesOf(CfgMessages::VersionReply{"C", false, "1.0.13"}), str("C") + boolean(false));
}

TEST(SessionMessages, EveryBodyRoundTripsAndShortBodiesRaise) {
    using namespace SessMessages;
    // A configuration name with non-ASCII characters checks the string encoding in both
    // directions.
    const SessionAddress address{3, QStringLiteral("Configuração"), 77};
    checkRoundTrip(address);
    checkRoundTrip(CreateRequest{0, "C", "OP"});
    checkRoundTrip(CommandRequest{address, "cmd", statement()});
    checkRoundTrip(SelectRequest{address, "sel", 4, statement()});
    checkRoundTrip(FetchRequest{address, "sel", true});
    checkRoundTrip(FreeSQLRequest{address, "sel", 4});
    checkRoundTrip(SequenceRequest{address, "seq", "T", "ID", 10});
    checkRoundTrip(FreeSequenceRequest{"C", "T", "ID", -5, 2});
    // An empty data string must still round-trip, and every prefix of it must raise.
    checkRoundTrip(SemaphoreAcquireRequest{address, "SMF_PRJ", "", "12", true, false});
    checkRoundTrip(SemaphoreReleaseRequest{address, "SMF_PRJ", "12"});
    checkRoundTrip(CreateReply{0, "C", "OP", true, 5});
    checkRoundTrip(CreateReply{0, "C", "OP", false, -1});
    checkRoundTrip(FetchStructHeader{0, "sel", 4, 1000});
    checkRoundTrip(FetchHeader{0, "sel", 4});
    checkRoundTrip(SQLErrorReply{0, "cmd", "ROLLBACK"});
    checkRoundTrip(SequenceReply{0, "seq", "T", "ID", 1LL << 40, 10});
    checkRoundTrip(SequenceErrorReply{0, "seq", "T", "ID", "no generator"});
    checkRoundTrip(SemaphoreReply{0, "SMF_PRJ", "", "12"});
    checkRoundTrip(UnknownOPReply{0, "OP"});
    checkRoundTrip(CfgMessages::CfgName{"C"});
    checkRoundTrip(CfgMessages::VersionReply{"C", true, "1.0.13"});
    // A false VersionReply with an empty version still has to read back equal.
    checkRoundTrip(CfgMessages::VersionReply{"C", false, ""});
    checkRoundTrip(CfgMessages::LockReply{"C", true});
    checkRoundTrip(CfgMessages::UpgradeBeginRequest{"C", "TABLE X ...", true, true});
    checkRoundTrip(CfgMessages::UpgradeBeginReply{"C", true});
    checkRoundTrip(CfgMessages::UpgradeEndRequest{"C", "TABLE X ..."});
    checkRoundTrip(CfgMessages::SetVersionRequest{"C", "1.0.13"});
    checkRoundTrip(CfgMessages::UpgradeMsg{"C", "Criando tabela"});
    checkRoundTrip(ErrMessages::CfgText{"C", "erro"});
}
