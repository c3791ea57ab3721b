/*
 * Tests TXLoginFile's encoding, its version handling, its rejection of damaged bodies and the
 * save/load cycle with its backup, using temporary folders and a fixed key.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "StorageScrambler.h"
#include "TXData.h"
#include "TXLoginFile.h"

namespace {

const QByteArray kKey = "k3y-8chr";

TXLoginFile sample() {
    TXLoginFile file;
    file.ip = QStringLiteral("10.1.2.3");
    file.useIPSeek = false;
    file.ftpHost = QStringLiteral("ftp.example");
    file.ftpUser = QStringLiteral("busca");
    file.ftpPassword = QStringLiteral("s#nha");
    file.ftpFileName = QStringLiteral("ips.txt");
    // An empty password and a non-ASCII letter check that both survive the round trip.
    file.configurations = {{QStringLiteral("ZOVOZAVAZIZ"), QStringLiteral("")},
                           {QStringLiteral("OUTRA"), QStringLiteral("SENHAÇ")}};
    file.port = QStringLiteral("59504");
    return file;
}

// Returns the bytes so a call can be used inline. A failed open counts as a test failure but does
// not stop the test.
QByteArray writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return bytes;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TXLoginFile, BodyRoundTrip) {
    const auto decoded = TXLoginFile::decode(sample().encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, sample());
}

// Builds a version-1 body by hand: the same fields as version 2 up to the configuration list, four
// empty discovery strings, one configuration and no port.
TEST(TXLoginFile, VersionOneReadsPort80) {
    TXData body;
    body.putInt(1);
    body.putString(QStringLiteral("192.168.0.9"));
    body.putBool(true);
    for (int i = 0; i < 4; ++i) body.putString(QString());
    body.putInt(1);
    body.putString(QStringLiteral("ZOVOZAVAZIZ"));
    body.putString(QStringLiteral("PW"));
    const auto decoded = TXLoginFile::decode(body.finish());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->port, QStringLiteral("80"));
    EXPECT_EQ(decoded->ip, QStringLiteral("192.168.0.9"));
    ASSERT_EQ(decoded->configurations.size(), 1);
    EXPECT_EQ(decoded->configurations[0].password, QStringLiteral("PW"));
}

TEST(TXLoginFile, OtherVersionsAreNoLoginFile) {
    for (qint32 version : {0, 3, -1}) {
        QByteArray body = sample().encode();
        // Overwrites only the leading version integer in the host's byte order, so the version
        // alone can cause the rejection.
        std::memcpy(body.data(), &version, 4);
        EXPECT_FALSE(TXLoginFile::decode(body)) << version;
    }
}

TEST(TXLoginFile, EveryTruncationIsRejected) {
    const QByteArray body = sample().encode();
    // Every proper prefix, the empty one included, must fail; this covers a cut inside any field
    // and a missing trailing port.
    for (int n = 0; n < body.size(); ++n) EXPECT_FALSE(TXLoginFile::decode(body.left(n))) << n;
}

TEST(TXLoginFile, HostileConfigurationCountIsRejected) {
    QByteArray body = TXLoginFile{}.encode();
    // The count sits after version, IP, flag and four empty strings: 4 + 4 + 1 + 16 bytes.
    const qint32 huge = 0x7fffffff;
    // Only the empty port string follows the count, so the loop runs out of body within its first
    // entry and decode answers nothing instead of appending entries.
    std::memcpy(body.data() + 25, &huge, 4);
    EXPECT_FALSE(TXLoginFile::decode(body));
}

TEST(TXLoginFile, SaveKeepsPreviousAsBackupAndLoadsBack) {
    QTemporaryDir dir;
    const QString path =
        TXLoginFile::filePath(dir.path() + QLatin1Char('/'), QStringLiteral("ZOVOZAVAZIZ"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/ZOVOZAVAZIZ.lgn")));
    TXLoginFile first = sample();
    first.save(path, kKey);
    const QByteArray firstText = readFile(path);
    TXLoginFile second = sample();
    second.ip = QStringLiteral("10.9.9.9");
    // The second save must move the first file's exact bytes to the .bkp name before it writes the
    // new text.
    second.save(path, kKey);

    const QString backup = dir.filePath(QStringLiteral("ZOVOZAVAZIZ.bkp"));
    EXPECT_EQ(readFile(backup), firstText);
    EXPECT_EQ(TXLoginFile::load(path, kKey), second);
    EXPECT_EQ(TXLoginFile::load(backup, kKey), first);
}

TEST(TXLoginFile, DamagedOrForeignFilesLoadAsNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.lgn"));
    EXPECT_FALSE(TXLoginFile::load(path, kKey));  // missing
    const QByteArray good = StorageScrambler::write(sample().encode(), kKey);
    for (const QByteArray& text :
         {good.left(good.size() / 2), QByteArray("garbage \x01\x02"), QByteArray()}) {
        writeFile(path, text);
        EXPECT_FALSE(TXLoginFile::load(path, kKey));
    }
    writeFile(path, good);
    // The same valid text must load as nothing under another key and still load under the right
    // one.
    EXPECT_FALSE(TXLoginFile::load(path, "otherkey"));
    EXPECT_TRUE(TXLoginFile::load(path, kKey));
}

}  // namespace
