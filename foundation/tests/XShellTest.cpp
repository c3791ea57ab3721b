/*
 * Checks that XShell::run starts a program directly, splitting its parameter text into arguments
 * and honouring double quotes. ";" and "$IFS" must arrive at the program verbatim instead of being
 * run by a shell. A missing file must be reported as not started.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "XShell.h"

TEST(XShellTest, StartsAProgramWithItsParametersAndNoCommandShell) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("write args"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes each argument followed by "|" to a temporary file, then renames it, so
        // out.txt appears only when complete. The script's name contains a space, so a path split
        // at spaces would fail to start it.
        f.write(
            "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out.tmp\"\n"
            "mv \"$(dirname \"$0\")/out.tmp\" \"$(dirname \"$0\")/out.txt\"\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    ASSERT_TRUE(XShell::run(script, QStringLiteral("um \"dois tres\" ;touch$IFS/tmp/x")));

    QFile out(dir.filePath(QStringLiteral("out.txt")));
    // run may return before the program finishes, so the test polls for up to about five seconds
    // (500 × 10 ms).
    for (int turn = 0; turn < 500 && !out.exists(); ++turn) QThread::msleep(10);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("um|dois tres|;touch$IFS/tmp/x|"));
}

TEST(XShellTest, AMissingFileIsNotStarted) {
    QTemporaryDir dir;
    EXPECT_FALSE(XShell::run(dir.filePath(QStringLiteral("nada"))));
}
