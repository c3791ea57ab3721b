#pragma once
// Discovery of the DataServer's address: a plain list of candidate addresses fetched from a
// web server or, failing that, from an FTP server (AddressList tells how it is read).
//
// start() runs the phases: with HTTPFileName set, the web request (success ends the search);
// then, with FTPFileName set, connect, download the list and disconnect. Every search ends in
// OnIPSeek(Sender, Success), with the addresses found left in addresses(); Success means that
// a list was read, not that it held an address. Lists larger than maxListSize() are refused.

#include <QBuffer>
#include <QString>
#include <QStringList>
#include <functional>

#include "TXFTP.h"
#include "TXHTTP.h"

class TXIPSeek {
public:
    enum Phase { Idle, WebRunning, WebFailed, WebSucceeded, FTPRunning, FTPFailed, FTPSucceeded };

    TXIPSeek();
    ~TXIPSeek();
    TXIPSeek(const TXIPSeek&) = delete;
    TXIPSeek& operator=(const TXIPSeek&) = delete;

    // Base web address (a user and password in it are sent when the server asks) and file.
    QString HTTPURL;
    QString HTTPFileName;
    QString FTPHost;
    QString FTPFileName;
    QString FTPSocksIP;
    QString FTPSocksPort;
    QString FTPSocksUser;
    QString FTPUser;
    QString FTPPassword;
    // Largest list accepted from either server, in bytes.
    qint64 maxListSize() const { return maxListSize_; }
    void setMaxListSize(qint64 bytes) { maxListSize_ = bytes; }

    std::function<void(TXIPSeek* sender, bool Success)> OnIPSeek;

    // Raises "IPSeek atualmente em operação" while a search runs. The address list is not
    // cleared: the caller clears it.
    void start();
    bool isBusy() const { return busy_; }
    Phase phase() const { return phase_; }
    QStringList& addresses() { return addresses_; }

    // The clients, for their settings (FTP port and passive mode, web proxy, time-outs).
    TXHTTP& http() { return http_; }
    TXFTP& ftp() { return ftp_; }

private:
    void startFTP();
    void listRead(Phase phase);
    void finish(Phase phase, bool success);

    TXHTTP http_;
    TXFTP ftp_;
    QByteArray download_;
    QBuffer stream_;
    QStringList addresses_;
    qint64 maxListSize_ = 16 * 1024 * 1024;
    bool busy_ = false;
    Phase phase_ = Idle;
};
