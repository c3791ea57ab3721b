#pragma once
// The FTP client of server discovery and self-update: a small state machine over libcurl.
// Each request runs on a worker thread of its own, registered with TXThreadManager, one
// request at a time; the libcurl handle, which keeps the logged-in control connection, goes
// from one to the next. The requests' ends come back to the main thread, where the state
// changes and the events are raised.
//
//   fopDisconnected -> connect() -> fopConnecting -> fopReady, OnConnect
//                                                 -> fopDisconnected, OnConnectError, and with
//                                                    a retry interval fopWaitingNextConnectTry
//                                                    until connect() runs again
//   fopReady -> changeDir/size/download -> that state -> fopReady, OnDone or OnError
//   disconnect() -> fopDisconnected, OnDisconnect (when a session was open)
//
// A download asks for the SIZE first (its result is kept in sizeResult()) and retrieves the
// file after it whether or not SIZE worked. A download to a file is written beside it and
// takes its name only when complete, so a failed download never leaves a partial file under
// the final name. A file over maxSize() fails the download.
//
// Error codes are the FTP reply code of the failure (530 login refused, 550 no such file,
// ...) or, when the server gave no reply, the libcurl error number; lastError() has a text.

#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "FtpTransport.h"
#include "TXFTPOperation.h"

class TXFTP {
public:
    TXFTP();
    // Stops a running transfer and waits for the worker; raises no events.
    ~TXFTP();
    TXFTP(const TXFTP&) = delete;
    TXFTP& operator=(const TXFTP&) = delete;

    // --- Settings passed to the connection.
    const QString& Host() const { return settings_.host; }
    void setHost(const QString& host) { settings_.host = host; }
    // Text; empty means 21.
    const QString& Port() const { return settings_.port; }
    void setPort(const QString& port) { settings_.port = port; }
    bool Passive() const { return settings_.passive; }
    void setPassive(bool passive) { settings_.passive = passive; }
    // Kept for the callers that set it: requests always run on the worker thread.
    bool MultiThreaded() const { return multiThreaded_; }
    void setMultiThreaded(bool multiThreaded) { multiThreaded_ = multiThreaded; }
    const QString& SocksIP() const { return settings_.socksIP; }
    void setSocksIP(const QString& ip) { settings_.socksIP = ip; }
    const QString& SocksPort() const { return settings_.socksPort; }
    void setSocksPort(const QString& port) { settings_.socksPort = port; }
    const QString& SocksUser() const { return settings_.socksUser; }
    void setSocksUser(const QString& user) { settings_.socksUser = user; }
    const QString& SocksPassword() const { return settings_.socksPassword; }
    void setSocksPassword(const QString& password) { settings_.socksPassword = password; }
    const QString& userName() const { return settings_.user; }
    void setUserName(const QString& user) { settings_.user = user; }
    void setPassword(const QString& password) { settings_.password = password; }
    // Largest file downloaded, in bytes; -1 for no limit (the default).
    qint64 maxSize() const { return settings_.maxSize; }
    void setMaxSize(qint64 bytes) { settings_.maxSize = bytes; }
    // Connection and reply time-outs.
    void setConnectTimeoutMs(int ms) { settings_.connectTimeoutMs = ms; }
    void setResponseTimeoutSeconds(int seconds) { settings_.responseTimeoutSeconds = seconds; }

    TXFTPOperation operation() const { return state_; }
    // Bytes, from the last SIZE answer (-1 when it failed).
    qint64 sizeResult() const { return sizeResult_; }
    // Milliseconds between connection attempts; -1 for none.
    int retryInterval() const { return retryInterval_; }
    // The text of the last failure.
    const QString& lastError() const { return lastError_; }
    // The folder that requests are relative to, as changeDir() left it.
    QString currentDir() const { return folder_.join(QLatin1Char('/')); }

    // --- Operations. Names with control characters raise "FTP invalid name".
    // Ignored unless disconnected or waiting for the next try; raises "FTP User missing" and
    // "FTP Host missing".
    void connect(int retryIntervalMs = -1);
    // The three below raise "FTP is not ready" unless ready.
    void changeDir(const QString& name);
    void size(const QString& remoteName);
    void downloadToFile(const QString& remoteName, const QString& localName);
    // stream is not owned; the file's bytes are written into it when the download ends.
    void downloadToStream(const QString& remoteName, QIODevice* stream);
    void disconnect();

    // --- Events (main thread).
    std::function<void(TXFTP* sender)> OnConnect;
    std::function<void(TXFTP* sender, quint16 error)> OnConnectError;
    std::function<void(TXFTP* sender, quint16 error)> OnDisconnect;
    std::function<void(TXFTP* sender, TXFTPOperation op)> OnDone;
    std::function<void(TXFTP* sender, TXFTPOperation op, quint16 error)> OnError;
    // Bytes received so far; setting Abort stops the transfer, which then ends in OnError.
    std::function<void(TXFTP* sender, int count, bool& Abort)> OnProgress;

private:
    using Job = std::function<void(FtpTransport& transport)>;
    using Result = FtpTransport::Result;

    void requireReady() const;
    static void checkName(const QString& name);
    QStringList pathOf(const QString& remoteName) const;
    // Queues job for a worker with the current settings and cancel flag.
    void post(Job job);
    void startNextJob();
    // Runs f on the main thread unless the request it belongs to was cancelled since.
    void reply(quint64 generation, std::function<void()> f);
    void connectEnded(const Result& result);
    Result abortedByReceiver(const Result& result) const;
    void requestEnded(const Result& result);
    void progress(qint64 count);

    FtpTransport::Settings settings_;
    bool multiThreaded_ = false;
    TXFTPOperation state_ = fopDisconnected;
    qint64 sizeResult_ = -1;
    int retryInterval_ = -1;
    bool connectErrorReported_ = false;
    QString lastError_;
    QStringList folder_;
    QIODevice* targetStream_ = nullptr;

    // Requests of an older generation were cancelled by disconnect(): their ends are dropped.
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QObject> context_;  // main-thread receiver of the workers' replies
    std::unique_ptr<QTimer> retryTimer_;
    std::deque<Job> jobs_;                     // waiting for the running one
    QThread* running_ = nullptr;               // deleted once finished
    std::unique_ptr<FtpTransport> transport_;  // used by one worker at a time
};
