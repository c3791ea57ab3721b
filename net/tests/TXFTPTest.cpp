// The FTP client against a real FTP server (pyftpdlib) on loopback: the state machine with
// its events, SIZE before the retrieval, downloads to a stream and to a file, progress,
// refused logins, missing files, retries and the size cap.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ScriptedPeer.h"
#include "ScriptedSocksProxy.h"
#include "TXFTP.h"
#include "TestFtpServer.h"
#include "XExceptionText.h"

namespace {

// It is served as ips.txt; each line is 10 bytes with its CR LF, so the list is 20 bytes, which
// the SIZE result must match.
const QByteArray kList = "10.0.0.1\r\n10.0.0.2\r\n";

// Each test gets a fresh server holding ips.txt and a 300 KiB update/big.bin, with every event
// recorded as text, so a test compares event sequences.
class FTPTest : public testing::Test {
protected:
    void SetUp() override {
        // An empty port means the server did not start; error() says why.
        ASSERT_FALSE(server.port().isEmpty()) << server.error().toStdString();
        server.writeFile("ips.txt", kList);
        server.writeFile("update/big.bin", QByteArray(300 * 1024, 'b'));
        ftp.setHost("127.0.0.1");
        ftp.setPort(server.port());
        ftp.setUserName(TestFtpServer::kUser);
        ftp.setPassword(TestFtpServer::kPassword);
        ftp.OnConnect = [&](TXFTP*) { events << "connect"; };
        ftp.OnConnectError = [&](TXFTP*, quint16 e) {
            events << QStringLiteral("connecterror %1").arg(e);
        };
        ftp.OnDisconnect = [&](TXFTP*, quint16) { events << "disconnect"; };
        ftp.OnDone = [&](TXFTP*, TXFTPOperation op) {
            events << QStringLiteral("done %1").arg(op);
        };
        ftp.OnError = [&](TXFTP*, TXFTPOperation op, quint16 e) {
            events << QStringLiteral("error %1 %2").arg(op).arg(e);
        };
    }

    // The 20 s limit only guards against a hanging test on a slow server.
    bool waitForEvents(int n) {
        return ScriptedPeer::waitFor([&] { return events.size() >= n; }, 20000);
    }

    void connectReady() {
        ftp.connect();
        ASSERT_TRUE(waitForEvents(1));
        // The connect event is taken off, so the test's later waits count from zero.
        ASSERT_EQ(events.takeFirst(), "connect");
        ASSERT_EQ(ftp.operation(), fopReady);
    }

    TestFtpServer server;
    TXFTP ftp;
    QStringList events;
};

// The messages show the user is checked before the host, and that transfers are refused before any
// connection without leaving the disconnected state.
TEST_F(FTPTest, OperationsNeedTheirSettingsAndState) {
    TXFTP bare;
    EXPECT_EQ(XExceptionText::of([&] { bare.connect(); }), "FTP User missing");
    bare.setUserName("u");
    EXPECT_EQ(XExceptionText::of([&] { bare.connect(); }), "FTP Host missing");
    QBuffer buffer;
    EXPECT_EQ(XExceptionText::of([&] { bare.downloadToStream("x", &buffer); }), "FTP is not ready");
    EXPECT_EQ(XExceptionText::of([&] { bare.downloadToFile("x", "y"); }), "FTP is not ready");
    EXPECT_EQ(bare.operation(), fopDisconnected);
}

TEST_F(FTPTest, ConnectSizeDownloadAndDisconnect) {
    connectReady();
    ftp.connect();  // ignored while connected
    EXPECT_EQ(ftp.operation(), fopReady);

    ftp.size("ips.txt");
    // The operation changes as soon as the call returns, before its done event, and goes back to
    // fopReady afterwards.
    EXPECT_EQ(ftp.operation(), fopSize);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.takeFirst(), QStringLiteral("done %1").arg(fopSize));
    EXPECT_EQ(ftp.sizeResult(), kList.size());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ftp.downloadToStream("ips.txt", &buffer);
    EXPECT_EQ(ftp.operation(), fopDownloadingStream);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.takeFirst(), QStringLiteral("done %1").arg(fopDownloadingStream));
    EXPECT_EQ(bytes, kList);
    EXPECT_EQ(ftp.operation(), fopReady);

    ftp.changeDir("update");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.takeFirst(), QStringLiteral("done %1").arg(fopChangeDir));
    EXPECT_EQ(ftp.currentDir(), QStringLiteral("update"));
    QTemporaryDir local;
    int lastCount = 0;
    // The last progress count equals the whole file, 300 × 1024 = 307200 bytes, which sizeResult
    // also reports after downloadToFile.
    ftp.OnProgress = [&](TXFTP*, int count, bool&) { lastCount = count; };
    ftp.downloadToFile("big.bin", local.filePath("big.bin"));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.takeFirst(), QStringLiteral("done %1").arg(fopDownloadingFile));
    EXPECT_EQ(ftp.sizeResult(), 300 * 1024);
    EXPECT_EQ(lastCount, 300 * 1024);
    QFile file(local.filePath("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(300 * 1024, 'b'));

    // The state changes at once; the disconnect event comes later through the event loop.
    ftp.disconnect();
    EXPECT_EQ(ftp.operation(), fopDisconnected);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, QStringList{"disconnect"});
}

TEST_F(FTPTest, FailuresKeepTheSessionUsable) {
    connectReady();
    QTemporaryDir local;
    const QString target = local.filePath("missing.bin");
    ftp.downloadToFile("missing.bin", target);
    ASSERT_TRUE(waitForEvents(1));
    // 550 is the server's reply for a file or directory that does not exist.
    EXPECT_EQ(events.takeFirst(), QStringLiteral("error %1 550").arg(fopDownloadingFile));
    EXPECT_FALSE(QFile::exists(target));  // no empty or partial file is left behind
    EXPECT_TRUE(QDir(local.path()).isEmpty());

    ftp.changeDir("nowhere");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.takeFirst(), QStringLiteral("error %1 550").arg(fopChangeDir));
    // A failed directory change leaves currentDir at its previous, empty value.
    EXPECT_EQ(ftp.currentDir(), QString());

    // a receiver stops a transfer through progress
    ftp.OnProgress = [&](TXFTP*, int, bool& abort) { abort = true; };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ftp.downloadToStream("update/big.bin", &buffer);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_TRUE(
        events.takeFirst().startsWith(QStringLiteral("error %1 ").arg(fopDownloadingStream)));
    // Setting abort stops the transfer with an error, and the buffer must stay empty.
    EXPECT_EQ(buffer.size(), 0);

    ftp.OnProgress = nullptr;
    // The same session and buffer are reused to show the error above left the client ready.
    ftp.downloadToStream("ips.txt", &buffer);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.takeFirst(), QStringLiteral("done %1").arg(fopDownloadingStream));
    EXPECT_EQ(buffer.data(), kList);
}

TEST_F(FTPTest, DownloadsOverTheCapFail) {
    // The cap of 1000 bytes is far below the file's 307200 bytes, so the download fails with a
    // message naming the limit and leaves no file behind.
    ftp.setMaxSize(1000);
    connectReady();
    QTemporaryDir local;
    ftp.downloadToFile("update/big.bin", local.filePath("big.bin"));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_TRUE(events.takeFirst().startsWith(QStringLiteral("error %1").arg(fopDownloadingFile)));
    EXPECT_TRUE(ftp.lastError().contains("limit")) << ftp.lastError().toStdString();
    EXPECT_TRUE(QDir(local.path()).isEmpty());
}

TEST_F(FTPTest, RefusedLoginAndRetries) {
    ftp.setPassword("wrong");
    ftp.connect();
    ASSERT_TRUE(waitForEvents(1));
    // 530 is the server's reply to a refused login.
    EXPECT_EQ(events.takeFirst(), "connecterror 530");
    EXPECT_EQ(ftp.operation(), fopDisconnected);

    // with a retry interval the component tries again until it is told to stop
    ftp.OnConnectError = [&](TXFTP* sender, quint16 e) {
        events << QStringLiteral("connecterror %1").arg(e);
        // The first failure of this round is the only event then recorded, so the second failure
        // fixes the password and the third try succeeds.
        if (events.size() == 2) sender->setPassword(TestFtpServer::kPassword);
    };
    // The argument 10 is the retry interval; while waiting between tries the operation is
    // fopWaitingNextConnectTry.
    ftp.connect(10);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(ftp.operation(), fopWaitingNextConnectTry);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events, (QStringList{"connecterror 530", "connecterror 530", "connect"}));
    EXPECT_EQ(ftp.operation(), fopReady);
}

TEST_F(FTPTest, NoServerListening) {
    // Nothing listens on port 1, so the connection attempt itself fails and the client falls back
    // to fopDisconnected.
    ftp.setPort("1");  // nothing listens on port 1 of loopback
    ftp.connect();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_TRUE(events.takeFirst().startsWith("connecterror "));
    EXPECT_EQ(ftp.operation(), fopDisconnected);
}

TEST_F(FTPTest, ThroughASocks5Proxy) {
    ScriptedSocksProxy proxy;
    ftp.setSocksIP("127.0.0.1");
    ftp.setSocksPort(QString::number(proxy.port()));
    ftp.setSocksUser("relay");
    ftp.setSocksPassword("relay-pw");
    connectReady();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ftp.downloadToStream("ips.txt", &buffer);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.takeFirst(), QStringLiteral("done %1").arg(fopDownloadingStream));
    EXPECT_EQ(buffer.data(), kList);
    // the control connection and the data connection both went through the proxy
    EXPECT_GE(proxy.connections(), 2);
    EXPECT_EQ(proxy.credentials().value(0), QByteArray("relay:relay-pw"));
}

}  // namespace
