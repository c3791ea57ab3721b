/*
 * Drives TXTCPClientPack against ScriptedPeer servers and ScriptedSocksProxy proxies on loopback.
 * It covers the "$ID" handshake, numbering of sent and received frames, framing across reads, the
 * live probe, service dispatch, failing receivers, frame length limits, the id timeout, reconnects
 * and retries, and SOCKS 4, 4A and 5. PackClientTest turns every callback into a string in events,
 * so each test compares the exact sequence it caused. connectTo waits for the id and then clears
 * events, so later expectations see only the test's own traffic. The last test checks
 * TXTCPClientService registration without a fixture or network.
 */
#include "TXTCPClientPack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <thread>

#include "Cp1252.h"
#include "ScriptedPeer.h"
#include "ScriptedSocksProxy.h"
#include "TXTCPClientService.h"
#include "XException.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The id every ScriptedPeer(kClientID) gives the client, hence the "id 7" events.
constexpr qint32 kClientID = 7;

// A packet client wired to record its events, with its TCP log in a temporary folder.
class PackClientTest : public testing::Test {
protected:
    // The TCP log goes to a temporary folder that disappears with the fixture, so tests can read
    // it back without leaving files.
    void SetUp() override {
        ASSERT_TRUE(logFolder.isValid());
        client.tcpLog().setFolder(logFolder.path());
        client.setIP(QStringLiteral("127.0.0.1"));
        client.OnConnect = [this](TXCustomTCPClient*) { events << "connect"; };
        client.OnConnectError = [this](TXCustomTCPClient*, const QString& msg) {
            events << "connect error: " + msg;
        };
        client.OnDisconnect = [this](TXCustomTCPClient* sender) {
            // isActive is read inside the callback. The expectations show "active 1", so the
            // client still counts as active while OnDisconnect runs.
            events << QStringLiteral("disconnect (active %1)").arg(sender->isActive());
        };
        client.OnError = [this](TXCustomTCPClient*, const QString& msg) {
            events << "error: " + msg;
        };
        client.OnIDReceived = [this](TXTCPClientPack* sender) {
            events << QStringLiteral("id %1").arg(sender->clientID());
        };
        client.OnPackReceive = [this](TXTCPClientPack*, TXTCPPack& pack) {
            events << "pack " + pack.command;
        };
    }

    // Connects to the peer and waits for its "$ID".
    void connectTo(ScriptedPeer& peer) {
        client.setPort(peer.port());
        client.activate(-1);
        // A failed ASSERT here only returns from the helper. The test goes on and fails at its
        // later checks.
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return events.contains("id 7"); }));
        events.clear();
    }

    bool waitForEvent(const QString& event) {
        return ScriptedPeer::waitFor([&] { return events.contains(event); });
    }

    // The TCP log's text with the wrapped lines joined (every run of blanks made one blank).
    QString tcpLog() const {
        // simplified() collapses every whitespace run into one blank, so a message wrapped over
        // lines still matches as a substring. An unopenable log gives an empty string.
        QFile file(client.tcpLog().filePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return Cp1252::decode(file.readAll()).simplified();
    }

    QTemporaryDir logFolder;
    TXTCPClientPack client;
    QStringList events;
};

// A port on which nothing listens.
quint16 closedPort() {
    // Port 0 asks for any free port. The server is closed on return, so the port is left with no
    // listener.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

}  // namespace

TEST_F(PackClientTest, ConnectsAndStoresTheIdFromTheServer) {
    ScriptedPeer peer(kClientID);
    client.setPort(peer.port());
    client.activate(-1);
    ASSERT_TRUE(waitForEvent("id 7"));
    EXPECT_THAT(events, ElementsAre("connect", "id 7"));
    EXPECT_TRUE(client.isActive());
    // isActivating is already false once the id has arrived.
    EXPECT_FALSE(client.isActivating());
}

TEST_F(PackClientTest, SentPacksCarryTheClientIdAndRunningNumbersFromOneOnEachConnect) {
    ScriptedPeer peer(kClientID);
    TXTCPClientService service;
    service.setService(QStringLiteral("sess"));
    service.setTCPClientPack(&client);
    // Runs two connections to check that numbering restarts: both times the service pack is 1 and
    // the raw pack is 2.
    for (int connection = 0; connection < 2; ++connection) {
        connectTo(peer);
        service.sendString(0, QStringLiteral("CREATE"), QStringLiteral("ação"));
        client.sendPack(3, QStringLiteral("RAW"), "\x01\x02", 2, QString());
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return peer.received().size() == 2; }));
        const TXTCPPack& first = peer.received()[0];
        EXPECT_EQ(first.clientID, kClientID);
        // The service set as "sess" is sent upper-cased, and sendString encodes its text as
        // Windows-1252.
        EXPECT_EQ(first.service, "SESS");
        EXPECT_EQ(first.command, "CREATE");
        EXPECT_EQ(first.data, Cp1252::encode(QStringLiteral("ação")));
        EXPECT_EQ(first.packID, 1);
        const TXTCPPack& second = peer.received()[1];
        EXPECT_EQ(second.code, 3);
        EXPECT_EQ(second.data, QByteArray("\x01\x02"));
        EXPECT_EQ(second.packID, 2);

        client.deactivate();
        // Waiting until the peer has lost the client, and clearing what it received, keeps index 0
        // pointing at the next connection's first pack.
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !peer.hasClient(); }));
        peer.clearReceived();
    }
}

TEST_F(PackClientTest, FramesSentFromSeveralThreadsArriveWholeAndNumberedInSequence) {
    ScriptedPeer peer(kClientID);
    connectTo(peer);
    constexpr int kThreads = 4;
    constexpr int kPacksEach = 500;
    std::vector<std::thread> senders;
    // Each thread sends 500 packs. The command names the thread, and the size, t * 100 + i % 7,
    // marks the position: thread 2's tenth pack (i = 9) holds 202 bytes.
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([this, t] {
            for (int i = 0; i < kPacksEach; ++i)
                client.sendPack(0, QStringLiteral("T%1").arg(t), QByteArray(t * 100 + i % 7, 'x'),
                                QString());
        });
    }
    for (std::thread& sender : senders) sender.join();
    ASSERT_TRUE(ScriptedPeer::waitFor(
        [&] { return peer.received().size() == size_t(kThreads * kPacksEach); }));
    EXPECT_THAT(peer.failures(), IsEmpty());
    std::vector<int> nextOfThread(kThreads, 0);
    // Pack IDs must run 1 to 2000 in arrival order, so numbering and writing happen together. The
    // per-thread sizes also show that each thread's packs kept their own order.
    for (size_t n = 0; n < peer.received().size(); ++n) {
        const TXTCPPack& pack = peer.received()[n];
        ASSERT_EQ(pack.packID, n + 1);
        const int t = pack.command.mid(1).toInt();
        EXPECT_EQ(pack.data.size(), t * 100 + nextOfThread[t]++ % 7);
    }
}

TEST_F(PackClientTest, FrameSplitOverReadsIsHandledWhenItsLastByteArrives) {
    ScriptedPeer peer(kClientID);
    connectTo(peer);
    const QByteArray whole = peer.nextFrame(ScriptedPeer::pack({}, "HEAD"));
    const QByteArray split = peer.nextFrame(ScriptedPeer::pack({}, "SPLIT", QByteArray(300, 'd')));
    // The first read holds HEAD whole plus 20 bytes of SPLIT. HEAD must be handled at once, while
    // SPLIT waits until its last byte arrives in the third write.
    peer.sendRaw(whole + split.left(20));
    ASSERT_TRUE(waitForEvent("pack HEAD"));
    EXPECT_FALSE(events.contains("pack SPLIT"));
    peer.sendRaw(split.mid(20, 200));
    peer.sendRaw(split.mid(220));
    ASSERT_TRUE(waitForEvent("pack SPLIT"));
    EXPECT_THAT(events, ElementsAre("pack HEAD", "pack SPLIT"));
}

TEST_F(PackClientTest, SeveralFramesInOneReadAreAllHandledInOrder) {
    ScriptedPeer peer(kClientID);
    connectTo(peer);
    QByteArray burst;
    for (const char* command : {"A", "B", "C", "D"})
        burst += peer.nextFrame(ScriptedPeer::pack({}, command));
    // All four frames go out in one write and must be delivered in order.
    peer.sendRaw(burst);
    ASSERT_TRUE(waitForEvent("pack D"));
    EXPECT_THAT(events, ElementsAre("pack A", "pack B", "pack C", "pack D"));
}

TEST_F(PackClientTest, OutOfOrderPackIsReportedAndStillHandled) {
    ScriptedPeer peer(kClientID);
    connectTo(peer);  // "$ID" was pack 1
    // Pack 2 is expected next. Number 7 is reported but still delivered, and it does not move the
    // expected number, since NEXT numbered 2 then arrives without an error.
    peer.sendNumbered(ScriptedPeer::pack({}, "LATE"), 7);
    peer.sendNumbered(ScriptedPeer::pack({}, "NEXT"), 2);
    ASSERT_TRUE(waitForEvent("pack NEXT"));
    EXPECT_THAT(events,
                ElementsAre("error: wrong package id 7 must be 2", "pack LATE", "pack NEXT"));
    EXPECT_TRUE(client.isActive());
}

TEST_F(PackClientTest, LiveProbeIsAnsweredWithAnEmptyTwentyEightByteFrame) {
    ScriptedPeer peer(kClientID);
    connectTo(peer);
    // The probe's service and data are ignored. The answer has the same command, an empty service
    // and no data, so its frame is the 16 fixed bytes plus the 12 of "$LIB$WARNING", 28 in all.
    // The probe never reaches OnPackReceive.
    peer.send({ScriptedPeer::pack("ANY", "$LIB$WARNING", "ignored")});
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !peer.received().empty(); }));
    const TXTCPPack& answer = peer.received()[0];
    EXPECT_EQ(answer.command, "$LIB$WARNING");
    EXPECT_EQ(answer.service, "");
    EXPECT_EQ(TXPackFrame::encode(answer).size(), 28);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(PackClientTest, PacksGoToTheirServiceAndUnknownServicesAreAnsweredWithTheNameAsItArrived) {
    ScriptedPeer peer(kClientID);
    TXTCPClientService sess;
    // Lookup ignores case: "Sess" receives the pack sent as "sess", and the pack still shows the
    // service as it arrived. An unknown service is answered rather than delivered, with its name
    // as data, exactly as received.
    sess.setService(QStringLiteral("Sess"));
    sess.setTCPClientPack(&client);
    sess.OnPackReceive = [this](TXCustomTCPClientService*, TXTCPPack& pack) {
        events << "SESS got " + pack.command + " for " + pack.service;
    };
    connectTo(peer);
    peer.send({ScriptedPeer::pack("sess", "FETCH"), ScriptedPeer::pack("cfgx", "VERSION")});
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !peer.received().empty(); }));
    EXPECT_THAT(events, ElementsAre("SESS got FETCH for sess"));
    const TXTCPPack& answer = peer.received()[0];
    EXPECT_EQ(answer.command, "$UNKNOWNSERVICE");
    EXPECT_EQ(answer.service, "");
    EXPECT_EQ(answer.data, "cfgx");
}

TEST_F(PackClientTest, ReceiverFailureIsLoggedAndTheNextPackIsHandled) {
    ScriptedPeer peer(kClientID);
    TXTCPClientService sess;
    sess.setService(QStringLiteral("SESS"));
    sess.setTCPClientPack(&client);
    sess.OnPackReceive = [this](TXCustomTCPClientService*, TXTCPPack& pack) {
        TXData body(pack.data);
        events << QStringLiteral("csid %1").arg(body.getInt());
    };
    connectTo(peer);
    // The first FETCH carries 2 bytes where getInt needs 4, and the "$ID" text is no number. Both
    // failures go only to the log, the client ID stays 7, and the third pack's little-endian 5 is
    // still read.
    const QByteArray csid5("\x05\x00\x00\x00", 4);
    peer.send({ScriptedPeer::pack("SESS", "FETCH", "\x01\x02"), ScriptedPeer::pack({}, "$ID", "x1"),
               ScriptedPeer::pack("SESS", "FETCH", csid5)});
    ASSERT_TRUE(waitForEvent("csid 5"));
    EXPECT_THAT(events, ElementsAre("csid 5"));
    EXPECT_TRUE(client.isActive());
    EXPECT_EQ(client.clientID(), kClientID);
    const QString log = tcpLog();
    EXPECT_THAT(log.toStdString(), HasSubstr("C.SocketClientOnDataAvailable"));
    EXPECT_THAT(log.toStdString(), HasSubstr("Get error - bigger than pack"));
    EXPECT_THAT(log.toStdString(), HasSubstr("'x1' is not a valid client id"));
}

TEST_F(PackClientTest, LengthFieldOutsideTheLimitsClosesTheConnection) {
    // With 4096 as the limit, lengths 15 and 4097 fall just outside the 16 to 4096 range.
    client.setMaxFrameLength(4096);
    const struct {
        quint32 length;
        const char* error;
    } cases[] = {
        {15, "error: Invalid frame length 15 (must be 16 to 4096)"},
        {4097, "error: Invalid frame length 4097 (must be 16 to 4096)"},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer(kClientID);
        connectTo(peer);
        // A bad length field ahead of a valid frame: the client reports the error and closes
        // without handling NEVER. mid(7) strips the "error: " prefix before searching the log.
        QByteArray bytes(reinterpret_cast<const char*>(&c.length), 4);
        bytes += peer.nextFrame(ScriptedPeer::pack({}, "NEVER"));
        peer.sendRaw(bytes);
        ASSERT_TRUE(waitForEvent("disconnect (active 1)"));
        EXPECT_THAT(events, ElementsAre(c.error, "disconnect (active 1)"));
        EXPECT_FALSE(client.isActive());
        EXPECT_THAT(tcpLog().toStdString(), HasSubstr(QString(c.error).mid(7).toStdString()));
        events.clear();
    }
}

TEST_F(PackClientTest, MissingIdClosesTheConnectionWithIdNotReceived) {
    ScriptedPeer peer(std::nullopt);
    // The peer sends no id, so after this wait the client reports "id not received" as a connect
    // error and the peer loses the connection.
    client.setIdTimeout(50);
    client.setPort(peer.port());
    client.activate(-1);
    ASSERT_TRUE(waitForEvent("connect error: id not received"));
    EXPECT_THAT(events, ElementsAre("connect", "connect error: id not received"));
    EXPECT_FALSE(client.isActive());
    EXPECT_TRUE(ScriptedPeer::waitFor([&] { return !peer.hasClient(); }));
}

// The first connection is dropped while its short id wait is still pending. The second attempt,
// through a proxy that never answers, must fail only with its own TimeOut and not with that
// leftover wait.
TEST_F(PackClientTest, IdWaitOfAnAbandonedConnectionDoesNotFailTheNextAttempt) {
    ScriptedPeer peer(std::nullopt);
    ScriptedSocksProxy silent(ScriptedSocksProxy::Mode::Silent);
    client.setIdTimeout(20);
    client.setPort(peer.port());
    client.activate(-1);
    ASSERT_TRUE(waitForEvent("connect"));
    client.deactivate();
    client.setConnectMode(cmSocks4);
    client.setSocksIP(QStringLiteral("127.0.0.1"));
    client.setSocksPort(silent.port());
    client.setConnectTimeout(300);
    client.activate(-1);
    ASSERT_TRUE(waitForEvent("connect error: TimeOut"));
    EXPECT_THAT(events, ElementsAre("connect", "connect error: TimeOut"));
}

TEST_F(PackClientTest, ServerClosingTheConnectionRaisesDisconnect) {
    ScriptedPeer peer(kClientID);
    connectTo(peer);
    peer.disconnectClient();
    ASSERT_TRUE(waitForEvent("disconnect (active 1)"));
    EXPECT_THAT(events, ElementsAre("disconnect (active 1)"));
    EXPECT_FALSE(client.isActive());
}

// 100000 bytes is large enough that the socket still holds unsent data when the queued deactivate
// and activate run. The client has to wait for the close and then reconnect, so the peer sees a
// second connection and a fresh id.
TEST_F(PackClientTest, ActivateWhileTheSocketIsStillClosingWaitsForTheCloseAndReconnects) {
    ScriptedPeer peer(kClientID);
    connectTo(peer);
    client.sendPack(0, QStringLiteral("LAST"), QByteArray(100000, 'x'), QString());
    // Runs after the queued write, while the socket still holds unsent bytes.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this] {
            client.deactivate();
            client.activate(-1);
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(waitForEvent("id 7"));
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_TRUE(client.isActive());
}

TEST_F(PackClientTest, RefusedConnectionReportsAndAnActivateFromTheEventIsPosted) {
    client.setPort(closedPort());
    int attempts = 0;
    client.OnConnectError = [&](TXCustomTCPClient* sender, const QString& msg) {
        events << "connect error";
        EXPECT_FALSE(msg.isEmpty());
        // Each refusal triggers another activate until three attempts have been made. The final
        // wait needs attempts to reach 3, so each re-activation really runs later.
        if (++attempts < 3) {
            sender->activate(-1);
            // Posted, not run inside the event.
            EXPECT_FALSE(sender->isActivating());
        }
    };
    client.activate(-1);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return attempts == 3; }));
    EXPECT_FALSE(client.isActivating());
}

TEST_F(PackClientTest, UnansweredConnectTimesOutAndRetriesAfterTheInterval) {
    // The silent proxy accepts but never answers, so each attempt ends in TimeOut after the
    // connect timeout. The interval given to activate brings a second attempt, and deactivate
    // stops further retries.
    ScriptedSocksProxy silent(ScriptedSocksProxy::Mode::Silent);
    client.setConnectMode(cmSocks4);
    client.setSocksIP(QStringLiteral("127.0.0.1"));
    client.setSocksPort(silent.port());
    client.setPort(59504);
    client.setConnectTimeout(50);
    client.activate(20);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return events.count("connect error: TimeOut") == 2; }));
    EXPECT_GE(silent.connections(), 2);
    client.deactivate();
}

TEST_F(PackClientTest, Socks4HandshakeIsWrittenByTheClient) {
    const struct {
        TXTCPClientConnectMode mode;
        QString ip;
        QByteArray requestAfterPort;  // address, user id, host name
    } cases[] = {
        {cmSocks4A, "localhost",
         QByteArray("\0\0\0\1"
                    "lab\0"
                    "localhost\0",
                    18)},
        {cmSocks4A, "127.0.0.1",
         QByteArray("\x7f\0\0\1"
                    "lab\0",
                    8)},
        {cmSocks4, "127.0.0.1",
         QByteArray("\x7f\0\0\1"
                    "\0",
                    5)},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer(kClientID);
        ScriptedSocksProxy proxy;
        client.setConnectMode(c.mode);
        client.setIP(c.ip);
        client.setSocksIP(QStringLiteral("127.0.0.1"));
        client.setSocksPort(proxy.port());
        client.setSocksUser(QStringLiteral("lab"));
        connectTo(peer);
        ASSERT_EQ(proxy.requests().size(), 1);
        const quint16 port = peer.port();
        // Version 4 and command 1, then the port high byte first.
        const QByteArray head = QByteArray("\x04\x01", 2) + char(port >> 8) + char(port & 0xFF);
        EXPECT_EQ(proxy.requests()[0], head + c.requestAfterPort);
        // The connection through the proxy carries frames both ways.
        client.sendPack(0, QStringLiteral("PING"), QByteArray(), QString());
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !peer.received().empty(); }));
        EXPECT_EQ(peer.received()[0].command, "PING");
        client.deactivate();
    }
}

TEST_F(PackClientTest, Socks5ConnectsThroughTheProxyWithUserAndPassword) {
    ScriptedPeer peer(kClientID);
    ScriptedSocksProxy proxy;
    client.setConnectMode(cmSocks5);
    client.setSocksIP(QStringLiteral("127.0.0.1"));
    client.setSocksPort(proxy.port());
    client.setSocksUser(QStringLiteral("lab"));
    client.setSocksPassword(QStringLiteral("s3cret"));
    connectTo(peer);
    // The proxy saw the user and password, and the request ends with the big-endian port.
    EXPECT_THAT(proxy.credentials(), ElementsAre("lab:s3cret"));
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_TRUE(proxy.requests()[0].endsWith(QByteArray(1, char(peer.port() >> 8)) +
                                             char(peer.port() & 0xFF)));
    client.sendPack(0, QStringLiteral("PING"), QByteArray(), QString());
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !peer.received().empty(); }));
}

TEST_F(PackClientTest, RefusedSocksRequestIsAConnectError) {
    // Under both modes, a refusing proxy produces a connect error and leaves the client neither
    // activating nor active.
    for (const TXTCPClientConnectMode mode : {cmSocks4A, cmSocks5}) {
        ScriptedSocksProxy proxy(ScriptedSocksProxy::Mode::Reject);
        client.setConnectMode(mode);
        client.setSocksIP(QStringLiteral("127.0.0.1"));
        client.setSocksPort(proxy.port());
        client.setPort(59504);
        client.activate(-1);
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !events.isEmpty(); })) << mode;
        EXPECT_THAT(events[0].toStdString(), HasSubstr("connect error: ")) << mode;
        EXPECT_FALSE(client.isActivating());
        EXPECT_FALSE(client.isActive());
        events.clear();
    }
}

// Names are stored upper-cased and found in any case. Renaming moves the registration, destroying
// a service removes it, and destroying the pack clears the service's pointer, so sendString then
// throws.
TEST(TXTCPClientServiceTest, RegistersUnderItsUpperCasedNameAndFollowsRenamesAndPackDestruction) {
    TXTCPClientService service;
    auto pack = std::make_unique<TXTCPClientPack>();
    service.setService(QStringLiteral("auth"));
    EXPECT_EQ(service.service(), "AUTH");
    EXPECT_EQ(pack->findService("auth"), nullptr);
    service.setTCPClientPack(pack.get());
    EXPECT_EQ(pack->findService("Auth"), &service);
    service.setService(QStringLiteral("cfg"));
    EXPECT_EQ(pack->findService("AUTH"), nullptr);
    EXPECT_EQ(pack->findService("CFG"), &service);
    {
        TXTCPClientService temporary;
        temporary.setService(QStringLiteral("ERR"));
        temporary.setTCPClientPack(pack.get());
        EXPECT_EQ(pack->findService("err"), &temporary);
    }
    EXPECT_EQ(pack->findService("ERR"), nullptr);
    pack.reset();
    EXPECT_EQ(service.tcpClientPack(), nullptr);
    EXPECT_THROW(service.sendString(0, "X", "y"), XException);
}
