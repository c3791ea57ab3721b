// The data client's AUTH, CFG and ERR services over a real loopback connection.
#include <gtest/gtest.h>

#include "AuthMessages.h"
#include "CfgMessages.h"
#include "DataClientFixture.h"
#include "ErrMessages.h"

using namespace CfgMessages;

namespace {

class DataClientTest : public DataClientFixture {
protected:
    // Every event becomes one line of text in a single list, so each test checks content and order
    // with one comparison.
    void SetUp() override {
        DataClientFixture::SetUp();
        // QString::arg turns the bool into 1 or 0, as in "auth OUTRA 1 1".
        client.OnAuthCheck = [this](TXDataClient*, const QString& cfg, bool ok, int left) {
            events << QStringLiteral("auth %1 %2 %3").arg(cfg).arg(ok).arg(left);
        };
        client.OnCFGVersion = [this](TXDataClient*, const QString& cfg, const TXVersion& v) {
            events << "version " + cfg + " " +
                          (v.invalid ? QStringLiteral("invalid") : v.toString());
        };
        client.OnLockResult = [this](TXDataClient*, const QString& cfg, const QString& lu,
                                     bool ok) {
            // lu is the text the client gives, which these tests show as "L" after LOCK and "U"
            // after UNLOCK.
            events << QStringLiteral("lock %1 %2 %3").arg(cfg, lu).arg(ok);
        };
        client.OnLockExclusive = [this](TXDataClient*, const QString& cfg) {
            events << "exclusive " + cfg;
        };
        client.OnLogout = [this](TXDataClient*) { events << "logout"; };
        client.OnUpgradeBeginCompleted = [this](TXDataClient*, const QString& cfg, bool updated) {
            events << QStringLiteral("begin %1 %2").arg(cfg).arg(updated);
        };
        client.OnUpgradedVersion = [this](TXDataClient*, const QString& cfg, bool ok,
                                          const TXVersion& v) {
            events << QStringLiteral("upgraded %1 %2 %3")
                          .arg(cfg)
                          .arg(ok)
                          .arg(v.invalid ? "invalid" : v.toString());
        };
        client.OnUpgradeMsg = [this](TXDataClient*, const QString& code, const QString& msg) {
            events << "msg " + code + " " + msg;
        };
        client.OnErrorMessage = [this](TXDataClient*, const QString& msg, TXData& d) {
            // The body is read as a configuration text only when it has bytes left, so a notice
            // with no body becomes just its command.
            events << "err " + msg +
                          (d.atEnd() ? QString() : " " + ErrMessages::CfgText::read(d).text);
        };
    }

    bool waitForEvents(int n) {
        // Waits until at least n events have arrived, since replies are handled after the request
        // calls return.
        return ScriptedPeer::waitFor([&] { return events.size() >= n; });
    }

    QStringList events;
};

}  // namespace

TEST_F(DataClientTest, CheckScramblesThePasswordAndCountsTheAnswers) {
    // Each expect queues the replies the peer sends back for the next matching request, in the
    // order given.
    peer.expect(
        "AUTH", "CHECK", {reply("AUTH", "CHECK", [](TXData& out) {
            AuthMessages::CheckReply{"ZOVOZAVAZIZ", "anything", false}.write(out, kClientID);
        })});
    peer.expect("AUTH", "CHECK", {reply("AUTH", "CHECK", [](TXData& out) {
                    AuthMessages::CheckReply{"OUTRA", "", true}.write(out, kClientID);
                })});
    // The password comes first and the configuration second; the empty configuration is replaced
    // by the fixture's default, as the decoded body shows.
    client.checkCFG("segredo", "");
    client.checkCFG("", "OUTRA");
    // Read right after both calls and before any reply is handled, so it counts each check sent.
    EXPECT_EQ(client.authLeft(), 2);
    ASSERT_TRUE(waitForEvents(2));
    // a refused check leaves the count alone
    EXPECT_EQ(events, (QStringList{"auth ZOVOZAVAZIZ 0 2", "auth OUTRA 1 1"}));
    TXData first = receivedBody(0);
    // The raw body must not hold the password as plain text.
    EXPECT_FALSE(peer.received()[0].data.contains("segredo"));
    const auto check = AuthMessages::CheckRequest::read(first, kClientID);
    EXPECT_EQ(check.cfg, QStringLiteral("ZOVOZAVAZIZ"));
    EXPECT_EQ(check.password, QStringLiteral("segredo"));
    // This check has an empty password, so its raw body holds "OUTRA" and an empty string, with no
    // scrambled bytes.
    EXPECT_EQ(peer.received()[1].data, QByteArray("\x05\0\0\0OUTRA\0\0\0\0", 13));

    peer.expect("AUTH", "LOGOUT", {ScriptedPeer::pack("AUTH", "LOGOUT")});
    client.logout();
    // Logging out clears the count at once, before the LOGOUT reply turns into the "logout" event.
    EXPECT_EQ(client.authLeft(), 0);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events.last(), QStringLiteral("logout"));
}

TEST_F(DataClientTest, VersionLocksAndUpgradeReplies) {
    // One VERSION request gets two replies, a valid version and an empty one, and the empty one
    // reaches the receiver as an invalid version.
    peer.expect("CFG", "VERSION",
                {reply("CFG", "VERSION",
                       [](TXData& out) {
                           VersionReply{"Z", true, "1.0.13"}.write(out);
                       }),
                 reply("CFG", "VERSION", [](TXData& out) {
                     VersionReply{"Z", false, ""}.write(out);
                 })});
    // A LOCK request answered by LOCK and then LOCKEXCLUSIVE gives two events: the lock result,
    // then "exclusive Z".
    peer.expect("CFG", "LOCK",
                {reply("CFG", "LOCK",
                       [](TXData& out) {
                           LockReply{"Z", true}.write(out);
                       }),
                 reply("CFG", "LOCKEXCLUSIVE", [](TXData& out) { CfgName{"Z"}.write(out); })});
    peer.expect("CFG", "UNLOCK", {reply("CFG", "UNLOCK", [](TXData& out) {
                    LockReply{"Z", false}.write(out);
                })});
    // The progress message comes before the final reply, and the events keep that order.
    peer.expect("CFG", "UPGRADEBEGIN",
                {reply("CFG", "UPGRADEMSG",
                       [](TXData& out) {
                           UpgradeMsg{"Z", "Criando"}.write(out);
                       }),
                 reply("CFG", "UPGRADEBEGIN", [](TXData& out) {
                     UpgradeBeginReply{"Z", true}.write(out);
                 })});
    client.requestVersion("Z");
    client.lockCFG("Z");
    client.unlockCFG("Z");
    // The empty configuration is replaced by the default, as the decoded request below shows.
    client.upgradeBegin("", "TABLE ...", true, true);
    ASSERT_TRUE(waitForEvents(7));
    EXPECT_EQ(events, (QStringList{"version Z 1.0.13", "version Z invalid", "lock Z L 1",
                                   "exclusive Z", "lock Z U 0", "msg Z Criando", "begin Z 1"}));
    // Body 3 is the fourth request sent, after VERSION, LOCK and UNLOCK.
    TXData begin = receivedBody(3);
    EXPECT_TRUE(UpgradeBeginRequest::read(begin) ==
                (UpgradeBeginRequest{"ZOVOZAVAZIZ", "TABLE ...", true, true}));
}

TEST_F(DataClientTest, UpgradeEndSetsTheVersionOnlyWhenTheReceiverGivesOne) {
    bool giveVersion = false;
    // The receiver always gets an invalid version; giving it a valid one is what asks the client
    // to send SETVERSION.
    client.OnUpgradeEndCompleted = [&](TXDataClient*, const QString& cfg, TXVersion& v) {
        EXPECT_TRUE(v.invalid);
        events << "end " + cfg;
        if (giveVersion) v = TXVersion::parse("1.0.14");
    };
    peer.expect("CFG", "UPGRADEEND",
                {reply("CFG", "UPGRADEEND", [](TXData& out) { CfgName{"Z"}.write(out); })});
    client.upgradeEnd("Z", "script");
    // The flag changes only after the first end has been handled, so the first reply sees it
    // false.
    ASSERT_TRUE(waitForEvents(1));
    giveVersion = true;
    peer.expect("CFG", "UPGRADEEND",
                {reply("CFG", "UPGRADEEND", [](TXData& out) { CfgName{"Z"}.write(out); })});
    peer.expect("CFG", "SETVERSION", {reply("CFG", "SETVERSION", [](TXData& out) {
                    VersionReply{"Z", true, "1.0.14"}.write(out);
                })});
    client.upgradeEnd("Z", "script");
    ASSERT_TRUE(waitForEvents(3));
    // Each end raises the receiver, but only the second one, whose receiver gave a version, leads
    // to "upgraded".
    EXPECT_EQ(events, (QStringList{"end Z", "end Z", "upgraded Z 1 1.0.14"}));
    // the first end was not followed by SETVERSION
    EXPECT_EQ(receivedCommands(),
              (QStringList{"CFG/UPGRADEEND", "CFG/UPGRADEEND", "CFG/SETVERSION"}));
    TXData set = receivedBody(2);
    EXPECT_TRUE(SetVersionRequest::read(set) == (SetVersionRequest{"Z", "1.0.14"}));
}

TEST_F(DataClientTest, ErrorNoticesReachTheReceiverWithTheirBody) {
    // The peer sends these notices without any request: MUSTBEADM has no body, and CFGERROR
    // carries a configuration text.
    peer.send({ScriptedPeer::pack("ERR", "MUSTBEADM"), reply("ERR", "CFGERROR", [](TXData& out) {
                   ErrMessages::CfgText{"Z", "arquivo não encontrado"}.write(out);
               })});
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events, (QStringList{"err MUSTBEADM", "err CFGERROR arquivo não encontrado"}));
}

TEST(DataClientDefault, TheFirstClientIsTheDefaultUntilDestroyed) {
    // Needs no data client alive in the process when the test starts.
    ASSERT_EQ(TXDataClient::defaultClient(), nullptr);
    auto first = std::make_unique<TXDataClient>();
    TXDataClient second;
    // The second client, made while the first exists, does not take over as the default.
    EXPECT_EQ(TXDataClient::defaultClient(), first.get());
    EXPECT_FALSE(second.isConnected());
    first.reset();
    // Destroying the first client leaves no default even though the second one is still alive.
    EXPECT_EQ(TXDataClient::defaultClient(), nullptr);
}

TEST(DataClientDefault, ADestroyedPackIsDropped) {
    TXDataClient client;
    auto pack = std::make_unique<TXTCPClientPack>();
    client.setTCPClientPack(pack.get());
    EXPECT_EQ(client.tcpClientPack(), pack.get());
    pack.reset();
    // The client notices that the pack was destroyed and reports nullptr, not a dangling pointer.
    EXPECT_EQ(client.tcpClientPack(), nullptr);
    // Without a pack the client reports no connection.
    EXPECT_FALSE(client.isConnected());
}
