// The web client against a real HTTP server on loopback: the queue, the end of each request
// by status and length, the 401 retry with the address's credentials, the size cap and
// aborts.
#include <gtest/gtest.h>

#include <QBuffer>

#include "ScriptedPeer.h"
#include "TXHTTP.h"
#include "TestHttpServer.h"

namespace {

// Runs a TXHTTP against a loopback TestHttpServer. Every callback appends "<kind> <name>" to
// events in the order it fires, and keeps the item's counts and error under its name. The
// expectations show that names come back upper-cased: get("ok", ...) is reported as "end OK".
class HTTPTest : public testing::Test {
protected:
    // The callbacks are set before any get, so no ending is missed. They capture the fixture by
    // reference, so they must not outlive it.
    void SetUp() override {
        http.setURL(server.baseURL());
        http.OnGetEnd = [&](TXHTTP*, TXHTTPGetItem* item) { record("end", item); };
        http.OnGetError = [&](TXHTTP*, TXHTTPGetItem* item) { record("error", item); };
        http.OnGetAbort = [&](TXHTTP*, TXHTTPGetItem* item) { record("abort", item); };
        http.OnGetAllDone = [&](TXHTTP*) { events << "alldone"; };
    }

    // A later item with the same name overwrites the stored outcome, which is why tests that fetch
    // "one" repeatedly read items right after each fetch.
    void record(const char* what, TXHTTPGetItem* item) {
        events << QString::fromLatin1(what) + " " + item->name();
        items[item->name()] = {item->received(), item->expectedSize(), item->errorText()};
    }

    // Fetches one file into a fresh buffer; answers the buffer's bytes.
    QByteArray fetch(const QString& file) {
        // The buffer is local, so the wait for "alldone" has to finish before returning, or the
        // client would write into a destroyed QBuffer. Callers clear events first, or an old
        // "alldone" would end the wait at once. EXPECT is used rather than ASSERT because ASSERT
        // cannot be used in a function that returns a value.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        http.get("one", file, &buffer);
        EXPECT_TRUE(ScriptedPeer::waitFor([&] { return events.contains("alldone"); }));
        return bytes;
    }

    struct Outcome {
        qint64 received;
        qint64 expected;
        QString error;
    };

    TestHttpServer server;
    TXHTTP http;
    QStringList events;
    QMap<QString, Outcome> items;
};

TEST(TXHTTPAddress, SchemeAndSlashAreAddedOnlyWhenMissing) {
    const struct {
        const char* url;
        const char* address;
    } cases[] = {
        {"  example.org/lists ", "http://example.org/lists/ips.txt"},
        {"http://example.org/", "http://example.org/ips.txt"},
        {"HTTP://Example.org", "HTTP://Example.org/ips.txt"},
        {"https://example.org/x", "https://example.org/x/ips.txt"},
        {"user:pw@example.org", "http://user:pw@example.org/ips.txt"},
    };
    TXHTTP http;
    for (const auto& c : cases) {
        http.setURL(c.url);
        EXPECT_EQ(http.addressOf("ips.txt"), QString::fromLatin1(c.address)) << c.url;
    }
}

TEST_F(HTTPTest, EachRequestEndsByStatusAndLength) {
    // "missing" has no route, so the server answers it with 404. A third argument of 9 announces
    // nine bytes whatever the body holds, so "/short" announces more than it sends and "/long"
    // less.
    server.route("/ok", TestHttpServer::answer("200 OK", "10.0.0.1\n"));
    server.route("/nolength", TestHttpServer::answer("200 OK", "10.0.0.1\n", -2));
    server.route("/short", TestHttpServer::answer("200 OK", "10.0", 9));
    server.route("/long", TestHttpServer::answer("200 OK", "10.0.0.1\nEXTRA", 9));
    server.route("/fail", TestHttpServer::answer("500 Internal Server Error", "10.0.0.9\n"));
    // the queue runs in order, and every request after a failed one still runs
    QByteArray bytes[6];
    QBuffer buffers[6];
    const char* files[] = {"ok", "missing", "nolength", "short", "long", "fail"};
    for (int i = 0; i < 6; ++i) {
        buffers[i].setBuffer(&bytes[i]);
        buffers[i].open(QIODevice::WriteOnly);
        http.get(files[i], files[i], &buffers[i]);
    }
    // Right after six gets, five are counted as queued, so the first is no longer counted as
    // queued.
    EXPECT_EQ(http.queued(), 5);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return events.contains("alldone"); }));
    EXPECT_EQ(events, (QStringList{"end OK", "error MISSING", "error NOLENGTH", "error SHORT",
                                   "end LONG", "error FAIL", "alldone"}));
    EXPECT_EQ(bytes[0], "10.0.0.1\n");
    EXPECT_EQ(items["OK"].expected, 9);
    EXPECT_EQ(items["MISSING"].error, QStringLiteral("HTTP status 404"));
    EXPECT_EQ(items["NOLENGTH"].expected, -1);
    EXPECT_EQ(items["FAIL"].error, QStringLiteral("HTTP status 500"));
    // bytes past the announced length never reach the stream
    EXPECT_EQ(bytes[4], "10.0.0.1\n");
    // server.requests() keeps requests in arrival order, so this also checks that they ran one
    // after another in get order.
    QStringList paths;
    for (const auto& r : server.requests()) paths << QString::fromLatin1(r.path);
    paths.removeDuplicates();  // the network layer may repeat a request whose connection closed
    EXPECT_EQ(paths, (QStringList{"/ok", "/missing", "/nolength", "/short", "/long", "/fail"}));
}

TEST_F(HTTPTest, A401IsRetriedOnceWithTheAddressCredentials) {
    // The URL carries the password percent-encoded as "pa%20ss". The route only accepts it decoded
    // to "pa ss" before Base64.
    const QByteArray good = "Basic " + QByteArray("lab:pa ss").toBase64();
    server.route("/ips.txt", [&](const TestHttpServer::Request& r) {
        if (r.headers.value("authorization") == good)
            return TestHttpServer::answer("200 OK", "10.0.0.5\n");
        return TestHttpServer::answer("401 Unauthorized", "denied", -1,
                                      "WWW-Authenticate: Basic realm=\"lists\"\r\n");
    });
    struct Case {
        QString url;
        QString outcome;
        int requests;
    };
    // A 401 leads to exactly one retry. Good credentials cost two requests and end well, wrong
    // ones cost two and fail, and an address without credentials fails after the first.
    const std::vector<Case> cases = {
        {"lab:pa%20ss@" + server.baseURL(), "end ONE", 2},
        {"lab:wrong@" + server.baseURL(), "error ONE", 2},
        {server.baseURL(), "error ONE", 1},  // nothing to retry with
    };
    // server.requests() accumulates over all cases, so before marks where this case's requests
    // start.
    int before = 0;
    for (const Case& c : cases) {
        events.clear();
        http.setURL(c.url);
        const QByteArray bytes = fetch("ips.txt");
        EXPECT_EQ(events.value(0), c.outcome) << c.url.toStdString();
        EXPECT_EQ(int(server.requests().size()) - before, c.requests) << c.url.toStdString();
        // the first request never carries the credentials
        EXPECT_FALSE(server.requests()[size_t(before)].headers.contains("authorization"));
        // A failed fetch leaves the buffer empty: the 401 body "denied" is never written.
        EXPECT_EQ(bytes, c.outcome.startsWith("end") ? QByteArray("10.0.0.5\n") : QByteArray());
        before = int(server.requests().size());
    }
}

TEST_F(HTTPTest, BodiesOverTheCapAreRefused) {
    // Both 4096-byte bodies exceed the 1024-byte cap. Each must fail with an error mentioning
    // "limit" and write at most 1024 bytes, whether or not a length was announced.
    http.setMaxSize(1024);
    const QByteArray big(4096, 'x');
    server.route("/announced", TestHttpServer::answer("200 OK", big));
    server.route("/unannounced", TestHttpServer::answer("200 OK", big, -2));
    server.route("/small", TestHttpServer::answer("200 OK", "10.0.0.1"));
    for (const char* file : {"announced", "unannounced", "small"}) {
        events.clear();
        const QByteArray bytes = fetch(file);
        // file is a pointer, so it is wrapped in QByteArray to compare by content.
        const bool small = QByteArray(file) == "small";
        EXPECT_EQ(events.value(0), small ? "end ONE" : "error ONE") << file;
        EXPECT_LE(bytes.size(), 1024) << file;
        if (!small) {
            EXPECT_TRUE(items["ONE"].error.contains("limit")) << file;
        }
    }
}

TEST_F(HTTPTest, AbortsEndQueuedAndRunningRequests) {
    server.route("/a", TestHttpServer::answer("200 OK", "1"));
    QBuffer a, b, c;
    for (QBuffer* buffer : {&a, &b, &c}) buffer->open(QIODevice::WriteOnly);
    http.get("a", "a", &a);
    http.get("b", "a", &b);
    http.get("c", "a", &c);
    // abort takes the reported name "B". Aborting a queued item reports at once, without running
    // the event loop.
    http.abort("B");
    EXPECT_EQ(events, QStringList{"abort B"});
    // The still-queued C is reported as aborted, while A, already running, ends as an error. Only
    // after both does "alldone" follow.
    http.abortAll();
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return events.contains("alldone"); }));
    EXPECT_EQ(events, (QStringList{"abort B", "abort C", "error A", "alldone"}));
    EXPECT_FALSE(http.isBusy());
}

TEST_F(HTTPTest, AReceiverMayDestroyTheClient) {
    server.route("/a", TestHttpServer::answer("200 OK", "1"));
    auto owned = std::make_unique<TXHTTP>();
    owned->setURL(server.baseURL());
    bool ended = false;
    // The test expects resetting owned inside its own callback to work. The lambda holds owned by
    // reference so it can clear it.
    owned->OnGetEnd = [&](TXHTTP*, TXHTTPGetItem*) {
        ended = true;
        owned.reset();
    };
    QBuffer a, b;
    a.open(QIODevice::WriteOnly);
    b.open(QIODevice::WriteOnly);
    owned->get("a", "a", &a);
    owned->get("b", "a", &b);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return ended; }));
    EXPECT_EQ(owned, nullptr);
    // The predicate never holds, so this only runs the event loop for a while, giving a stray
    // second request time to reach the server.
    ScriptedPeer::waitFor([] { return false; }, 200);  // the dropped request stays quiet
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
