#pragma once
// The blocking side of TXFTP: one libcurl easy handle, used by one worker thread at a time.
// The handle keeps the logged-in control connection between requests; close() ends it.
//
// Paths are lists of folder names relative to the login folder (an empty first name makes
// the path absolute) with the file name last; every name is percent-encoded into the URL,
// so a name cannot reach the server as more than one argument.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

typedef void CURL;

class FtpTransport {
public:
    struct Settings {
        QString host;
        QString port;
        QString user;
        QString password;
        bool passive = true;
        QString socksIP;
        QString socksPort;
        QString socksUser;
        QString socksPassword;
        int connectTimeoutMs = 30000;
        int responseTimeoutSeconds = 60;
        // Largest file retrieved; -1 for no limit.
        qint64 maxSize = -1;
    };

    // The end of a request: ok, or the FTP reply code of the failure (the curl error number
    // when no FTP reply explains it) and a text.
    struct Result {
        bool ok = true;
        int code = 0;
        QString text;
    };

    // Receives each block of a retrieval and the byte count so far; false stops the transfer.
    using Sink = std::function<bool(const char* data, size_t size, qint64 total)>;

    FtpTransport();
    ~FtpTransport();
    FtpTransport(const FtpTransport&) = delete;
    FtpTransport& operator=(const FtpTransport&) = delete;

    void setSettings(const Settings& settings) { settings_ = settings; }
    // While the flag is set, a running request stops at its next progress check.
    void setCancelFlag(std::shared_ptr<const std::atomic<bool>> cancel) {
        cancel_ = std::move(cancel);
    }

    // Connects and logs in (a request on the login folder without a transfer).
    Result login();
    // Checks that a folder can be entered.
    Result enterFolder(const QStringList& folder);
    // SIZE of a file; size receives it (-1 when the server gave none).
    Result size(const QStringList& path, qint64& size);
    Result retrieve(const QStringList& path, const Sink& sink);
    // Ends the control connection (QUIT).
    void close();

private:
    CURL* handle();
    QByteArray urlOf(const QStringList& path, bool folder) const;
    Result perform(const QByteArray& url, bool noBody, const Sink* sink);

    std::shared_ptr<const std::atomic<bool>> cancel_;
    Settings settings_;
    CURL* curl_ = nullptr;
};
