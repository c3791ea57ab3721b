#pragma once
// A real FTP server for tests: pyftpdlib run by /usr/bin/python3 on a free loopback port,
// serving a temporary folder to one user. Stopped with the object.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TestFtpServer {
public:
    static constexpr const char* kUser = "discovery";
    static constexpr const char* kPassword = "s3cret-list";

    TestFtpServer();
    ~TestFtpServer();
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;

    // Empty when the server did not start.
    QString port() const { return port_; }
    QString error() const { return error_; }
    // Writes a file (and its folders) under the served folder.
    void writeFile(const QString& relativePath, const QByteArray& contents);

private:
    QTemporaryDir root_;
    QProcess process_;
    QString port_;
    QString error_;
};
