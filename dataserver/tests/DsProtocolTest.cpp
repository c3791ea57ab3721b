// The transport seen from a raw socket: the greeting, pack numbers, probes, and streams
// that are broken, oversized or carry requests the server does not know. A bad client
// gets an answer or is closed; other clients keep being served.
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpSocket>
#include <QtEndian>

#include "DsTestSupport.h"
#include "ErrMessages.h"
#include "SessMessages.h"
#include "TXBuffer.h"
#include "TXData.h"
#include "TXPackFrame.h"

namespace {

// A client that speaks frames by hand.
class RawClient {
public:
    explicit RawClient(quint16 port) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.waitForConnected(5000);
    }
    void send(const QString& service, const QString& command, const QByteArray& data,
              quint16 packID = 0) {
        TXTCPPack pack;
        pack.service = service;
        pack.command = command;
        pack.data = data;
        // A zero packID takes the next number in order. An explicit one lets a test send an
        // out-of-order number without moving the counter.
        pack.packID = packID ? packID : nextPackID++;
        sendRaw(TXPackFrame::encode(pack));
    }
    void sendRaw(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    // The next pack from the server, or nullopt when none came (or the connection closed).
    std::optional<TXTCPPack> next(int timeoutMs = 10000) {
        const TXPackFrame::Reader reader;
        TXTCPPack pack;
        // Each poll appends what arrived to the member queue and tries to cut one frame from it,
        // so a frame split over several reads is assembled. Polling also stops once the socket
        // leaves the connected state.
        DsTestClient::waitFor(
            [&] {
                const QByteArray bytes = socket.readAll();
                queue.append(bytes.constData(), bytes.size());
                return reader.takeFrame(queue, pack) ||
                       socket.state() != QAbstractSocket::ConnectedState;
            },
            timeoutMs);
        // A pack still as default-built, with an empty command and number 0, means no frame was
        // taken in time.
        if (pack.command.isEmpty() && pack.packID == 0) return std::nullopt;
        return pack;
    }
    // The next pack other than a probe.
    std::optional<TXTCPPack> nextReply() {
        // Probes can come at any moment, so they are skipped until another pack or nothing comes.
        for (;;) {
            auto pack = next();
            if (!pack || pack->command != QLatin1String("$LIB$WARNING")) return pack;
        }
    }
    bool closedByServer(int timeoutMs = 10000) {
        return DsTestClient::waitFor(
            [&] {
                // Pending data is drained so that the socket notices the close.
                socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }

    QTcpSocket socket;
    TXBuffer queue{1024};
    quint16 nextPackID = 1;
};

// The first four bytes claim the given length in little-endian, followed by twelve filler bytes,
// so 16 bytes are sent whatever the claim. lengthOnly(20) gives 14 00 00 00 and then twelve 'x'.
QByteArray lengthOnly(quint32 length) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(length, bytes.data());
    return bytes + QByteArray(12, 'x');
}

class DsProtocolTest : public testing::Test {
protected:
    // One server serves every test of the suite, which lets expectServiceGoesOn show that a bad
    // client left the others undisturbed.
    static void SetUpTestSuite() {
        server = new DsServerProcess;
        ASSERT_TRUE(server->isListening());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // A real client is still served.
    static void expectServiceGoesOn() {
        DsTestClient client(server->port());
        ASSERT_TRUE(client.check(QString()));
        TXSQLSession* session = client.createSession();
        ASSERT_NE(session, nullptr);
        TXSQL* sql = client.select(*session, QStringLiteral("SELECT 1 AS UM FROM RDB$DATABASE"));
        ASSERT_NE(sql, nullptr);
        EXPECT_EQ(sql->valueAt(0, QStringLiteral("UM")).toInt64(), 1);
    }
    static DsServerProcess* server;
};

DsServerProcess* DsProtocolTest::server = nullptr;

TEST_F(DsProtocolTest, GreetsWithTheIdAndAnswersProbesWithNumberedPacks) {
    RawClient a(server->port());
    RawClient b(server->port());
    const auto idA = a.next();
    const auto idB = b.next();
    ASSERT_TRUE(idA && idB);
    EXPECT_EQ(idA->command, QStringLiteral("$ID"));
    // The server numbers its packs per connection: the greeting is 1, and the probe answer below
    // is 2.
    EXPECT_EQ(idA->packID, 1);
    EXPECT_NE(idA->data, idB->data);
    // The greeting's body is the client's id as text, and the frame's clientID field carries the
    // same number.
    EXPECT_EQ(idA->clientID, idA->data.toUShort());
    a.send(QString(), QStringLiteral("$LIB$WARNING"), {});
    const auto probe = a.next();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->command, QStringLiteral("$LIB$WARNING"));
    EXPECT_EQ(probe->packID, 2);
    // A pack number out of order is logged and the pack still handled.
    a.send(QStringLiteral("AUTH"), QStringLiteral("LOGOUT"), {}, 9);
    const auto logout = a.nextReply();
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->command, QStringLiteral("LOGOUT"));
    EXPECT_TRUE(server->logText().contains(QStringLiteral("wrong package id 9 must be 2")));
}

TEST_F(DsProtocolTest, BadStreamsAreClosedAndBadRequestsAnswered) {
    TXData truncatedCreate;
    truncatedCreate.putInt(0);
    truncatedCreate.putInt(1000);  // a string length beyond the body
    struct Case {
        const char* name;
        std::function<void(RawClient&)> send;
        const char* replyCommand;  // nullptr: the server closes the connection
        QByteArray replyStart;
    };
    // A case with no reply command expects a broken frame to close the connection. The others
    // expect an answer on a connection that stays open.
    const std::vector<Case> cases = {
        {"length below 16", [](RawClient& c) { c.sendRaw(lengthOnly(3)); }, nullptr, {}},
        {"length above the limit",
         [](RawClient& c) { c.sendRaw(lengthOnly(0xFFFFFFF0u)); },
         nullptr,
         {}},
        {"fields that do not add up",
         [](RawClient& c) {
             QByteArray frame = lengthOnly(20);
             frame[8] = char(200);  // a service name longer than the frame
             // The claimed 20 bytes are the 16 from lengthOnly plus these four zeros, so the
             // length itself fits and only the inner field is wrong.
             c.sendRaw(frame + QByteArray(4, '\0'));
         },
         nullptr,
         {}},
        {"unknown service",
         [](RawClient& c) { c.send(QStringLiteral("xyz"), QStringLiteral("A"), {}); },
         "$UNKNOWNSERVICE", "xyz"},
        {"unknown command",
         [](RawClient& c) { c.send(QStringLiteral("SESS"), QStringLiteral("DANCE"), {}); },
         "UNKNOWNCOMMAND",
         {}},
        {"body that ends early",
         [&](RawClient& c) {
             c.send(QStringLiteral("SESS"), QStringLiteral("CREATE"), truncatedCreate.finish());
         },
         "BADREQUEST",
         {}},
        {"empty body",
         [](RawClient& c) { c.send(QStringLiteral("AUTH"), QStringLiteral("CHECK"), {}); },
         "BADREQUEST",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient raw(server->port());
        // Each case uses a fresh connection whose greeting is already read, so the reply examined
        // belongs to the case's own request.
        ASSERT_TRUE(raw.next());  // $ID
        c.send(raw);
        if (!c.replyCommand) {
            EXPECT_TRUE(raw.closedByServer());
        } else {
            const auto reply = raw.nextReply();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->command, QString::fromLatin1(c.replyCommand));
            EXPECT_TRUE(reply->data.startsWith(c.replyStart));
            // A rejected request does not cost the client its connection.
            EXPECT_EQ(raw.socket.state(), QAbstractSocket::ConnectedState);
        }
        // Checked after every case, including those that closed the connection.
        expectServiceGoesOn();
    }
}

TEST(DsProtocolProbeTest, SilentClientsAreDroppedAndAnsweringOnesKept) {
    DsServerProcess server({}, [](const QString& folder) {
        QFile ini(folder + QStringLiteral("/dataserver.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // One-second probes and a two-second drop keep the test short, and the file sets only
        // these and a database.
        ini.write(
            "[DataServer]\nProbeIntervalSeconds=1\nDropAfterSeconds=2\n"
            "[Configuration.ZOVOZAVAZIZ]\nDatabase=z.fdb\n");
    });
    ASSERT_TRUE(server.isListening());
    DsTestClient answering(server.port());
    // RawClient reads but never sends, so after the greeting it stays silent, while the
    // DsTestClient is expected to stay connected.
    RawClient silent(server.port());
    ASSERT_TRUE(silent.next());
    // Twenty seconds leaves room above the two-second drop time and the probe interval.
    EXPECT_TRUE(silent.closedByServer(20000));
    EXPECT_TRUE(answering.isConnected());
    EXPECT_TRUE(answering.check(QString()));
    EXPECT_TRUE(server.logText().contains(QStringLiteral("dropped")));
}

}  // namespace
