/*
 * Tests a log writer that appends CRLF-terminated entries, each made of a time column, an id
 * padded to a fixed width and the text. The first entry of each day is preceded by a blank line,
 * the date dash-padded to 79 characters, and another blank line. The fixture's clock returns the
 * member now, so tests move time by assigning to it. add returns the lines it wrote, without line
 * ends, and content() reads the file back. Entries are 80 columns wide: with the default id column
 * the text starts at column 28 and is 52 wide.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TXLogFile.h"
#include "XException.h"

namespace {

class TXLogFileTest : public ::testing::Test {
protected:
    // dir is declared before log, so it exists when log's path is built; now is read only later,
    // through the clock lambda.
    TXLogFileTest() : log(dir.filePath(QStringLiteral("log.txt"))) {
        log.setClock([this] { return now; });
    }
    QByteArray content() const {
        QFile f(log.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray separator(const char* date) {
        // Matches the three returned lines that precede a day's first entry: an empty one, the
        // padded date, and another empty one.
        return QByteArray("\r\n") + QByteArray(date).leftJustified(79, '-') + "\r\n\r\n";
    }

    QTemporaryDir dir;
    QDateTime now{QDate(2026, 12, 15), QTime(8, 5, 3, 42)};
    TXLogFile log;
};

}  // namespace

TEST_F(TXLogFileTest, FirstEntryOfADayWritesTheDateSeparatorThenTimeIdAndText) {
    const QStringList lines = log.add(QStringLiteral("TCP"), QStringLiteral("conectado"));
    const QByteArray expected =
        separator("15/12/2026") + "  08:05:03 TCP              conectado\r\n";
    EXPECT_EQ(content(), expected);
    EXPECT_EQ(lines,
              QStringList({QString(), QString::fromLatin1("15/12/2026").leftJustified(79, '-'),
                           QString(), QStringLiteral("  08:05:03 TCP              conectado")}));
}

TEST_F(TXLogFileTest, TimeIsShownOnlyWhenItChangesAndADayChangeRepeatsTheSeparator) {
    log.add(QStringLiteral("A"), QStringLiteral("um"));
    now = now.addMSecs(500);  // same second
    // Still the same second, so the time column is left as 11 blanks.
    log.add(QStringLiteral("B"), QStringLiteral("dois"));
    now = now.addSecs(1);
    log.add(QStringLiteral("C"), QStringLiteral("três"));
    now = now.addDays(1);  // same time of day, next day
    // The time of day is unchanged, yet the new day repeats the separator and shows the time
    // again.
    log.add(QStringLiteral("D"), QStringLiteral("quatro"));

    const QByteArray expected = separator("15/12/2026") +
                                "  08:05:03 A                um\r\n"
                                "           B                dois\r\n"
                                "  08:05:04 C                tr\xeas\r\n" +
                                separator("16/12/2026") + "  08:05:04 D                quatro\r\n";
    EXPECT_EQ(content(), expected);
}

TEST_F(TXLogFileTest, MillisecondsWidenTheTimeColumn) {
    // Milliseconds widen the time to 12 characters, so a repeated time becomes 15 blanks; a change
    // of 1 ms counts as a new time.
    log.setMs(true);
    log.add(QStringLiteral("X"), QStringLiteral("a"));
    log.add(QStringLiteral("Y"), QStringLiteral("b"));
    now = now.addMSecs(1);
    log.add(QStringLiteral("Z"), QStringLiteral("c"));
    const QByteArray expected = separator("15/12/2026") +
                                "  08:05:03.042 X                a\r\n"
                                "               Y                b\r\n"
                                "  08:05:03.043 Z                c\r\n";
    EXPECT_EQ(content(), expected);
}

TEST_F(TXLogFileTest, LongTextIsWrappedAtTheLastBlankOrCutHard) {
    // An id column of 5 gives 11 + 5 + 2 = 18 columns before the text, leaving 80 - 18 = 62 for
    // it.
    log.setIdColumnSize(5);  // text width 62
    const QString words = QString(40, 'a') + ' ' + QString(30, 'b') + "   " + QString(10, 'c');
    const QString word = QString(130, 'z');
    // "a…a b…b" is 71 characters, so it breaks at the blank after the 40 a's, and that blank is
    // dropped. The next piece, 43 characters, keeps its inner blanks. The 130 z's have no blank,
    // so they are cut hard into 62 + 62 + 6.
    const QStringList lines = log.add(QStringLiteral("ID"), words + '\n' + word);

    const QString pad(11 + 5 + 2, ' ');
    const QStringList expectedTail = {
        "  08:05:03 ID     " + QString(40, 'a'),
        pad + QString(30, 'b') + "   " + QString(10, 'c'),
        pad + QString(62, 'z'),
        pad + QString(62, 'z'),
        pad + QString(6, 'z'),
    };
    EXPECT_EQ(lines.mid(3), expectedTail);
    EXPECT_EQ(content().mid(separator("15/12/2026").size()),
              expectedTail.join("\r\n").toLatin1() + "\r\n");
}

TEST_F(TXLogFileTest, APieceExactlyAsWideAsTheColumnFitsBeforeItsBlank) {
    const QString text = QString(52, 'x') + ' ' + "fim";
    // 52 x's exactly fill the default text width, so the break falls on the following blank. An
    // empty id leaves the id column as 17 blanks.
    const QStringList lines = log.add(QString(), text);
    EXPECT_EQ(lines.mid(3), QStringList({"  08:05:03 " + QString(17, ' ') + QString(52, 'x'),
                                         QString(28, ' ') + "fim"}));
}

TEST_F(TXLogFileTest, LineBreaksMakeContinuationEntriesAndControlsBecomeBlanks) {
    // "\r\n", a lone "\r" and "\n" each end a line, while \x01 and the tab each become a single
    // blank; the trailing "\r\n" adds no empty line.
    const QStringList lines = log.add(QStringLiteral("ID"), QStringLiteral("um\r\ndois\rtr\x01"
                                                                           "es\tx\nquatro\r\n"));
    EXPECT_EQ(lines.mid(3),
              QStringList({"  08:05:03 ID               um", QString(28, ' ') + "dois",
                           QString(28, ' ') + "tr es x", QString(28, ' ') + "quatro"}));
}

TEST_F(TXLogFileTest, EntriesAreAppendedToExistingContentAndAnOpenFileStaysOpen) {
    {
        QFile f(log.fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antes\r\n");
    }
    log.add(QStringLiteral("A"), QStringLiteral("um"));
    // Called on a closed log, add opens the file itself, appends after the existing bytes and
    // closes it again.
    EXPECT_FALSE(log.isOpen());
    ASSERT_TRUE(log.open());
    ASSERT_TRUE(log.seek(0));
    // Even after the caller seeks to 0, the entry goes to the end, and the log stays open. The
    // same second leaves the time blank, and the same day adds no separator.
    log.add(QStringLiteral("B"), QStringLiteral("dois"));
    EXPECT_TRUE(log.isOpen());
    log.close();
    EXPECT_EQ(content(), "antes\r\n" + separator("15/12/2026") +
                             "  08:05:03 A                um\r\n"
                             "           B                dois\r\n");
}

TEST_F(TXLogFileTest, TextOutsideTheCodePageRaisesAndWritesNothing) {
    log.add(QStringLiteral("A"), QStringLiteral("um"));
    const QByteArray before = content();
    // Text that cannot be written in the file's code page throws before any byte of the entry is
    // written.
    EXPECT_THROW(log.add(QStringLiteral("B"), QStringLiteral("\u4e2d")), XException);
    EXPECT_EQ(content(), before);
}

TEST_F(TXLogFileTest, AnUnwritableFileRaisesOnlyWhenAsked) {
    log.setFileName(dir.filePath(QStringLiteral("missing/log.txt")));
    // A path inside a missing folder cannot be written. By default add stays silent; after
    // setRaiseExceptions(true) it throws.
    EXPECT_NO_THROW(log.add(QStringLiteral("A"), QStringLiteral("um")));
    log.setRaiseExceptions(true);
    EXPECT_THROW(log.add(QStringLiteral("A"), QStringLiteral("um")), XException);
}
