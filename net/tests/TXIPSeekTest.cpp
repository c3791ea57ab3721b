// Server discovery against real peers: the web list first, the FTP list when the web fails,
// and the ends of every phase.
#include <gtest/gtest.h>

#include "ScriptedPeer.h"
#include "TXIPSeek.h"
#include "TestFtpServer.h"
#include "TestHttpServer.h"
#include "XException.h"

namespace {

// Runs TXIPSeek against a loopback FTP server and HTTP server whose lists mix addresses with junk
// lines. OnIPSeek records each result and checks that the seek is no longer busy when it reports.
class IPSeekTest : public testing::Test {
protected:
    void SetUp() override {
        // Without a port, the FTP server failed to start and every check below would fail for that
        // reason, so the test stops here with the server's error.
        ASSERT_FALSE(ftpServer.port().isEmpty()) << ftpServer.error().toStdString();
        ftpServer.writeFile("ftp-ips.txt", "10.0.0.20\njunk\n010.000.000.021\n");
        http.route("/ips.txt", TestHttpServer::answer("200 OK", "10.0.0.1\nabc\n 10.0.0.02 \n"));
        seek.ftp().setPort(ftpServer.port());
        seek.HTTPURL = http.baseURL();
        seek.FTPHost = "127.0.0.1";
        seek.FTPUser = TestFtpServer::kUser;
        seek.FTPPassword = TestFtpServer::kPassword;
        seek.OnIPSeek = [&](TXIPSeek* sender, bool success) {
            EXPECT_FALSE(sender->isBusy());
            results << (success ? "true" : "false");
        };
    }

    bool waitForResult() {
        return ScriptedPeer::waitFor([&] { return !results.isEmpty(); }, 20000);
    }

    TestFtpServer ftpServer;
    TestHttpServer http;
    TXIPSeek seek;
    QStringList results;
};

TEST_F(IPSeekTest, TheWebListComesFirst) {
    seek.HTTPFileName = "ips.txt";
    seek.FTPFileName = "ftp-ips.txt";
    seek.start();
    // start switches to WebRunning at once. A second start during a run throws XException with the
    // busy message instead of queuing.
    EXPECT_EQ(seek.phase(), TXIPSeek::WebRunning);
    try {
        seek.start();
        ADD_FAILURE() << "a second start was accepted";
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("IPSeek atualmente em operação"));
    }
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results, QStringList{"true"});
    // When the web list succeeds, the FTP list is not used.
    EXPECT_EQ(seek.addresses(), (QStringList{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(seek.phase(), TXIPSeek::Idle);
}

TEST_F(IPSeekTest, TheFTPListWhenTheWebFails) {
    seek.HTTPFileName = "missing.txt";
    seek.FTPFileName = "ftp-ips.txt";
    // The search appends to addresses, so "kept" stays ahead of the FTP results.
    seek.addresses() << "kept";  // the caller clears the list, not the search
    seek.start();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results, QStringList{"true"});
    EXPECT_EQ(seek.addresses(), (QStringList{"kept", "10.0.0.20", "10.0.0.21"}));
    // a new search may start at once
    results.clear();
    seek.addresses().clear();
    // With no web file name the search goes straight to FTP. start is accepted as soon as the
    // previous result was reported.
    seek.HTTPFileName.clear();
    seek.start();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(seek.addresses(), (QStringList{"10.0.0.20", "10.0.0.21"}));
}

TEST_F(IPSeekTest, FailuresEndWithoutSuccess) {
    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    const std::vector<Case> cases = {
        {"both names empty", [] {}},
        {"web fails, no FTP name", [&] { seek.HTTPFileName = "missing.txt"; }},
        {"wrong FTP password",
         [&] {
             seek.FTPFileName = "ftp-ips.txt";
             seek.FTPPassword = "wrong";
         }},
        {"missing FTP file", [&] { seek.FTPFileName = "none.txt"; }},
        {"FTP list over the cap",
         [&] {
             // A 64 KiB file against a 16 KiB cap.
             ftpServer.writeFile("huge.txt", QByteArray(64 * 1024, '7'));
             seek.setMaxListSize(16 * 1024);
             seek.FTPFileName = "huge.txt";
         }},
        {"no FTP user",
         [&] {
             seek.FTPFileName = "ftp-ips.txt";
             seek.FTPUser.clear();
         }},
    };
    // Every case starts from the same fields, then its setup changes only what it names. Each must
    // report false exactly once, leave addresses empty and end not busy.
    for (const Case& c : cases) {
        seek.HTTPFileName.clear();
        seek.FTPFileName.clear();
        seek.FTPUser = TestFtpServer::kUser;
        seek.FTPPassword = TestFtpServer::kPassword;
        seek.addresses().clear();
        results.clear();
        c.setup();
        seek.start();
        ASSERT_TRUE(waitForResult()) << c.name;
        EXPECT_EQ(results, QStringList{"false"}) << c.name;
        EXPECT_TRUE(seek.addresses().isEmpty()) << c.name;
        EXPECT_FALSE(seek.isBusy()) << c.name;
    }
}

TEST_F(IPSeekTest, AWebListOverTheCapFallsBackToFTP) {
    // An over-cap web list counts as a web failure, and the FTP list is used instead.
    http.route("/huge.txt", TestHttpServer::answer("200 OK", QByteArray(64 * 1024, '1'), -2));
    seek.setMaxListSize(16 * 1024);
    seek.HTTPFileName = "huge.txt";
    seek.FTPFileName = "ftp-ips.txt";
    seek.start();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results, QStringList{"true"});
    EXPECT_EQ(seek.addresses(), (QStringList{"10.0.0.20", "10.0.0.21"}));
}

}  // namespace
