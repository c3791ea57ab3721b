/*
 * Starts the FTP server script under python3 with the temporary root folder and the test user and
 * password. It waits for the process to start and for its first output line, which it keeps as the
 * port. On failure it stores the process error and any stderr text in error_ instead, and the
 * destructor kills the process.
 */
#include "TestFtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestFtpServer::TestFtpServer() {
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments({QStringLiteral(ZVZ_FTP_SERVER_SCRIPT), root_.path(),
                           QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
    process_.start();
    bool started = process_.waitForStarted(10000);
    while (started && !process_.canReadLine()) started = process_.waitForReadyRead(10000);
    if (!started) {
        error_ = process_.errorString() + QLatin1Char(' ') +
                 QString::fromLocal8Bit(process_.readAllStandardError());
        return;
    }
    port_ = QString::fromLatin1(process_.readLine()).trimmed();
}

TestFtpServer::~TestFtpServer() {
    process_.kill();
    process_.waitForFinished(5000);
}

void TestFtpServer::writeFile(const QString& relativePath, const QByteArray& contents) {
    const QString path = root_.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(contents);
}
