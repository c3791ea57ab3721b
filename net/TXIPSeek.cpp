/*
 * Runs one address search. The web request fills an in-memory buffer. When that request fails or
 * is not configured, an FTP connect and download fill the same buffer instead. The buffer's
 * content is then parsed into addresses_. The client events set in the constructor drive the
 * phases, and finish() ends every path, raising OnIPSeek with busy_ already cleared.
 */
#include "TXIPSeek.h"

#include "AddressList.h"
#include "XException.h"

namespace {
const QString kListRequest = QStringLiteral("IPLIST");
}

TXIPSeek::TXIPSeek() : stream_(&download_) {
    http_.OnGetEnd = [this](TXHTTP*, TXHTTPGetItem*) { listRead(WebSucceeded); };
    http_.OnGetError = [this](TXHTTP*, TXHTTPGetItem*) {
        phase_ = WebFailed;
        startFTP();
    };
    // An aborted web request falls back to FTP like a failed one.
    http_.OnGetAbort = http_.OnGetError;
    ftp_.OnConnect = [this](TXFTP*) {
        try {
            ftp_.downloadToStream(FTPFileName, &stream_);
        } catch (const XException&) {
            finish(FTPFailed, false);
        }
    };
    ftp_.OnDone = [this](TXFTP*, TXFTPOperation) { listRead(FTPSucceeded); };
    ftp_.OnError = [this](TXFTP*, TXFTPOperation, quint16) { finish(FTPFailed, false); };
    ftp_.OnConnectError = [this](TXFTP*, quint16) { finish(FTPFailed, false); };
}

TXIPSeek::~TXIPSeek() {
    OnIPSeek = nullptr;
}

void TXIPSeek::start() {
    if (busy_) throw XException(QStringLiteral("IPSeek atualmente em operação"));
    busy_ = true;
    download_.clear();
    stream_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (HTTPFileName.isEmpty()) {
        startFTP();
        return;
    }
    phase_ = WebRunning;
    http_.setURL(HTTPURL);
    http_.setMaxSize(maxListSize_);
    http_.get(kListRequest, HTTPFileName, &stream_);
}

void TXIPSeek::startFTP() {
    if (FTPFileName.isEmpty()) {
        finish(FTPFailed, false);
        return;
    }
    phase_ = FTPRunning;
    // Reopened so that a partial web body is discarded.
    stream_.close();
    download_.clear();
    stream_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ftp_.setHost(FTPHost);
    ftp_.setUserName(FTPUser);
    ftp_.setPassword(FTPPassword);
    ftp_.setSocksIP(FTPSocksIP);
    ftp_.setSocksPort(FTPSocksPort);
    ftp_.setSocksUser(FTPSocksUser);
    ftp_.setMaxSize(maxListSize_);
    try {
        ftp_.connect(-1);
    } catch (const XException&) {
        finish(FTPFailed, false);
    }
}

void TXIPSeek::listRead(Phase phase) {
    // Appended, so addresses from earlier searches stay.
    addresses_ << AddressList::parse(download_);
    finish(phase, true);
}

void TXIPSeek::finish(Phase phase, bool success) {
    stream_.close();
    download_.clear();
    // Tested before phase_ is overwritten, so the FTP session is closed only when FTP ran.
    if (phase_ == FTPRunning) ftp_.disconnect();
    phase_ = phase;
    // Cleared before the event so that a receiver may start a new search there. phase_ keeps the
    // result during the event and returns to Idle unless a new search was started.
    busy_ = false;
    if (OnIPSeek) OnIPSeek(this, success);
    if (!busy_) phase_ = Idle;
}
