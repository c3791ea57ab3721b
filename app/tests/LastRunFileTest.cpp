/*
 * Tests the last-run file: the clock check against the stored moment in days, writing a moment and
 * reading it back, and rejecting damaged contents.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "LastRunFile.h"
#include "TXData.h"
#include "XDateTime.h"

namespace {

TEST(LastRunFile, ClockCheckTolerance) {
    const QDateTime lastRun(QDate(2026, 3, 10), QTime(14, 0));
    const long double days = XDateTime::toDays(lastRun);
    // A clock 5 minutes behind the last run passes, 11 minutes behind is flagged, and a clock days
    // ahead is not behind.
    EXPECT_FALSE(LastRunFile::clockIsBehind(lastRun.addSecs(-5 * 60), days));
    EXPECT_TRUE(LastRunFile::clockIsBehind(lastRun.addSecs(-11 * 60), days));
    EXPECT_FALSE(LastRunFile::clockIsBehind(lastRun.addDays(3), days));
}

TEST(LastRunFile, WriteThenRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(LastRunFile::kFileName);
    // A file not yet written reads as empty.
    EXPECT_FALSE(LastRunFile::read(path));
    const QDateTime moment(QDate(2026, 12, 1), QTime(8, 30, 15));
    ASSERT_TRUE(LastRunFile::write(path, moment));
    const auto days = LastRunFile::read(path);
    ASSERT_TRUE(days);
    EXPECT_EQ(XDateTime::fromDays(*days), moment);
}

TEST(LastRunFile, DamagedFilesAreIgnored) {
    QTemporaryDir dir;
    const QString path = dir.filePath(LastRunFile::kFileName);
    TXData nan;
    nan.putExtended(std::numeric_limits<long double>::quiet_NaN());
    // An empty file, three arbitrary bytes and a stored NaN all read as empty.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\x01\x02\x03", 3), nan.finish()}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_FALSE(LastRunFile::read(path));
    }
}

}  // namespace
