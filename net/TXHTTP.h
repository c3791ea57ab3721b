#pragma once
// The web client of server discovery: a queue of GET requests for files under one base
// address, run one at a time on QNetworkAccessManager. Each request's body goes into a stream
// that the caller owns.
//
// The base address gets "http://" in front unless it already names the scheme ("http://" or
// "https://", in any case) and a "/" at the end. User and password carried in the address are
// sent only when the server asks for them: a first 401 answer repeats the request with them,
// a second one fails it.
//
// A request ends in OnGetEnd when the answer is 2xx and the body has exactly the announced
// length; otherwise (another status, no content length, a short body, a network error, a
// body over the size cap, an abort of the running request) in OnGetError, with the reason in
// the item's errorText(). A request aborted while it waits in the queue ends in OnGetAbort.
// The events run on the main thread. A receiver may queue and abort requests in any event,
// and destroy the client in the events that end a request (OnGetEnd, OnGetError, OnGetAbort,
// OnGetAllDone), which run outside the network layer's own signals.

#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

#include "TXHTTPGetItem.h"

class QNetworkReply;

class TXHTTP {
public:
    using ItemEvent = std::function<void(TXHTTP* sender, TXHTTPGetItem* item)>;

    TXHTTP();
    // Aborts every request without raising events.
    ~TXHTTP();
    TXHTTP(const TXHTTP&) = delete;
    TXHTTP& operator=(const TXHTTP&) = delete;

    const QString& URL() const { return url_; }
    void setURL(const QString& url) { url_ = url; }
    const QString& Proxy() const { return proxy_; }
    void setProxy(const QString& host) { proxy_ = host; }
    const QString& ProxyPort() const { return proxyPort_; }
    void setProxyPort(const QString& port) { proxyPort_ = port; }
    // Largest body accepted, in bytes; -1 for no limit (the default).
    qint64 maxSize() const { return maxSize_; }
    void setMaxSize(qint64 bytes) { maxSize_ = bytes; }
    // A request that moves no data for this long fails (0: never).
    int timeoutMs() const { return timeoutMs_; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // The address a file is fetched from: the normalised base address + fileName.
    QString addressOf(const QString& fileName) const;

    // Queues a request for fileName into stream (not owned; it must outlive the request) under
    // name (compared upper case) and starts the queue.
    void get(const QString& name, const QString& fileName, QIODevice* stream);
    void abort(const QString& name);
    void abortAll();
    bool isBusy() const { return current_ != nullptr; }
    int queued() const { return int(queue_.size()); }

    ItemEvent OnGetAbort;
    ItemEvent OnGetEnd;
    ItemEvent OnGetError;
    ItemEvent OnGetProgress;
    ItemEvent OnGetSize;
    std::function<void(TXHTTP* sender)> OnGetAllDone;

private:
    void pump();
    void send();
    void headerReceived();
    void bodyReceived();
    void finished();
    // Fails the running request: the reply is aborted and its completion reports errorText.
    void failRunning(const QString& errorText);
    // Raises the final event of the running item, frees it and runs the queue (unless a
    // receiver destroyed the client).
    void endRunning(const ItemEvent& event);
    int status() const;

    QString url_;
    QString proxy_;
    QString proxyPort_;
    qint64 maxSize_ = -1;
    int timeoutMs_ = 30000;

    QNetworkAccessManager manager_;
    std::deque<std::unique_ptr<TXHTTPGetItem>> queue_;
    std::unique_ptr<TXHTTPGetItem> current_;
    QPointer<QNetworkReply> reply_;
    QString user_;
    QString password_;
    // Expires when the client is destroyed, so that code after an event knows.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
