/*
 * Tests a file wrapper that must be opened before it can read, write, seek, truncate or report end
 * of file, and that refuses to change its name, modes or sharing while it is open. Each test works
 * on files inside a temporary directory that the fixture owns, so they are removed when the
 * fixture ends. The tests cover creating a missing file only on request, reads larger than one
 * chunk, opening for writing without truncating, rename and delete, shared and exclusive openers,
 * and calls made in the wrong state. A call in the wrong state returns false, or after
 * setRaiseExceptions(true) throws an XException whose message names the call.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "TXFile.h"
#include "XException.h"

namespace {

class TXFileTest : public ::testing::Test {
protected:
    // Every name resolves inside the fixture's directory, so no test touches files outside it.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TXFileTest, WritesReadsSeeksAndTruncates) {
    TXFile file(path("a.bin"));
    EXPECT_FALSE(file.exists());
    // size() reports -1 for a missing file rather than 0, so a missing file can be told apart from
    // an empty one.
    EXPECT_EQ(file.size(), -1);
    EXPECT_FALSE(file.open()) << "a missing file is created only when asked";
    ASSERT_TRUE(file.open(true));
    ASSERT_TRUE(file.write(QByteArray("hello world")));
    // The three characters take one byte each, so the size is 11 + 3 = 14.
    ASSERT_TRUE(file.writeString(QStringLiteral("ção")));
    EXPECT_EQ(file.size(), 14);

    QByteArray bytes;
    // Without a count, read returns the whole file whatever the position; the position here sits
    // at the end after the writes, and the big-file test shows the same thing. Afterwards the
    // position is at the end, so eof holds.
    ASSERT_TRUE(file.read(bytes));
    EXPECT_EQ(bytes, QByteArray("hello world\xe7\xe3o"));
    EXPECT_TRUE(file.eof());
    // Bytes 6 to 8 of "hello world" are "wor", and stopping there leaves the position short of the
    // end.
    ASSERT_TRUE(file.seek(6));
    ASSERT_TRUE(file.read(bytes, 3));
    EXPECT_EQ(bytes, QByteArray("wor"));
    EXPECT_FALSE(file.eof());
    ASSERT_TRUE(file.seek(5));
    // Truncation cuts at the current position, leaving the five bytes "hello"; size() still works
    // after close.
    ASSERT_TRUE(file.truncate());
    ASSERT_TRUE(file.close());
    EXPECT_EQ(file.size(), 5);
}

TEST_F(TXFileTest, ReadsFilesLargerThanOneChunk) {
    QByteArray content(20000, '\0');
    // Filling with i * 7 (truncated to char) makes each offset's byte differ from its neighbours,
    // so a read from a wrong offset shows up as a mismatch.
    for (int i = 0; i < content.size(); ++i) content[i] = char(i * 7);
    {
        QFile raw(path("big.bin"));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(content);
    }
    TXFile file(path("big.bin"));
    // Turning write mode off before open makes the open read-only, which the refused write at the
    // end checks.
    file.setWriteMode(false);
    ASSERT_TRUE(file.open());
    QByteArray bytes;
    ASSERT_TRUE(file.read(bytes, 9000));
    EXPECT_EQ(bytes, content.left(9000));
    // A whole-file read after a partial one still returns all 20000 bytes, not just the remaining
    // 11000.
    ASSERT_TRUE(file.read(bytes));
    EXPECT_EQ(bytes, content);
    EXPECT_FALSE(file.write("x")) << "opened read-only";
}

TEST_F(TXFileTest, OpeningDoesNotTruncateAWriteOnlyFile) {
    TXFile file(path("w.bin"));
    ASSERT_TRUE(file.open(true));
    ASSERT_TRUE(file.write("abcdef"));
    file.close();
    file.setReadMode(false);
    // With read mode off the open is write-only, yet it keeps the existing bytes: writing "XY"
    // lands inside the old content, so the size stays 6 instead of dropping to 2.
    ASSERT_TRUE(file.open(true));
    ASSERT_TRUE(file.write("XY"));
    file.close();
    EXPECT_EQ(file.size(), 6);
}

TEST_F(TXFileTest, RenameFollowsTheNewNameAndDeleteRemoves) {
    TXFile file(path("old.txt"));
    ASSERT_TRUE(file.open(true));
    file.close();
    ASSERT_TRUE(file.rename(path("new.txt")));
    // After a rename the object follows the new path, so exists() and remove() act on new.txt.
    EXPECT_EQ(file.fileName(), path("new.txt"));
    EXPECT_TRUE(file.exists());
    EXPECT_FALSE(QFile::exists(path("old.txt")));
    ASSERT_TRUE(file.remove());
    EXPECT_FALSE(file.exists());
    // Removing a file that is already gone answers false.
    EXPECT_FALSE(file.remove());
}

TEST_F(TXFileTest, ExclusiveOpenersExcludeEveryOtherOpener) {
    // All three objects point at one path; shared1 creates it with open(true).
    TXFile shared1(path("s.bin")), shared2(path("s.bin")), exclusive(path("s.bin"));
    exclusive.setShared(false);
    ASSERT_TRUE(shared1.open(true));
    EXPECT_TRUE(shared2.open());
    EXPECT_FALSE(exclusive.open());
    shared1.close();
    shared2.close();
    ASSERT_TRUE(exclusive.open());
    EXPECT_FALSE(shared1.open());
    exclusive.close();
    EXPECT_TRUE(shared1.open());
}

TEST_F(TXFileTest, OperationsInTheWrongStateAnswerFalseOrRaiseTheirName) {
    // message is the exact text the exception must carry; needsOpen marks calls that are only
    // valid on an open file.
    struct Case {
        const char* message;
        bool needsOpen;
        std::function<bool(TXFile&)> call;
    };
    const QString other = path("other.bin");
    const std::vector<Case> cases = {
        {"Can't be opened (Open)", false, [](TXFile& f) { return f.open(); }},
        {"Can't be opened (Delete)", false, [](TXFile& f) { return f.remove(); }},
        {"Can't be opened (Rename)", false, [&](TXFile& f) { return f.rename(other); }},
        {"Can't be opened (FileName)", false, [&](TXFile& f) { return f.setFileName(other); }},
        {"Can't be opened (ReadMode)", false, [](TXFile& f) { return f.setReadMode(false); }},
        {"Can't be opened (Shared)", false, [](TXFile& f) { return f.setShared(false); }},
        {"Can't be opened (WriteMode)", false, [](TXFile& f) { return f.setWriteMode(false); }},
        {"Must be opened (Close)", true, [](TXFile& f) { return f.close(); }},
        {"Must be opened (Seek)", true, [](TXFile& f) { return f.seek(0); }},
        {"Must be opened (Truncate)", true, [](TXFile& f) { return f.truncate(); }},
        {"Must be opened (Write)", true, [](TXFile& f) { return f.write("x"); }},
        {"Must be opened (Write)", true,
         [](TXFile& f) { return f.writeString(QStringLiteral("x")); }},
        {"Must be opened (Read)", true,
         [](TXFile& f) {
             QByteArray b;
             return f.read(b);
         }},
        {"Must be opened (Eof)", true, [](TXFile& f) { return f.eof(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TXFile file(path("state.bin"));
        // Calls that need an open file run on a closed one, and calls forbidden while open run
        // after opening, so every case is in the wrong state.
        if (!c.needsOpen) {
            ASSERT_TRUE(file.open(true));
        }
        // With raising off, the wrong-state call just answers false; a failed rename or
        // setFileName also keeps the old name.
        EXPECT_FALSE(c.call(file));
        EXPECT_EQ(file.fileName(), path("state.bin"));
        file.setRaiseExceptions(true);
        try {
            c.call(file);
            ADD_FAILURE() << "no exception";
        } catch (const XException& e) {
            // Both write and writeString report "Must be opened (Write)", so the message names the
            // operation, not the method.
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    // No failed rename or setFileName created the other file.
    EXPECT_FALSE(QFile::exists(other));
}
