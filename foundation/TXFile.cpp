/*
 * Opens the file through a POSIX descriptor so it can take an advisory flock, then hands that
 * descriptor to a QFile for all later I/O. Setters for the name and modes pass through
 * requireClosed and I/O calls through requireOpen; both answer false or throw, depending on
 * raiseExceptions_. Failures go through fail(), which stores the message and answers false, so
 * calls can end in `ok || fail(...)`. error_ is cleared only when open() starts, so an older
 * message stays readable until the next open.
 */
#include "TXFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Cp1252.h"
#include "XException.h"

namespace {
constexpr qint64 kChunkSize = 8192;
}

TXFile::TXFile(const QString& fileName) : fileName_(fileName) {}

TXFile::~TXFile() {
    file_.close();
}

// A refusal answers false without touching error_, so errorString() keeps whatever it held before.
bool TXFile::requireClosed(const char* operation) {
    if (!isOpen()) return true;
    if (raiseExceptions_)
        throw XException(QStringLiteral("Can't be opened (%1)").arg(QLatin1String(operation)));
    return false;
}

bool TXFile::requireOpen(const char* operation) {
    if (isOpen()) return true;
    if (raiseExceptions_)
        throw XException(QStringLiteral("Must be opened (%1)").arg(QLatin1String(operation)));
    return false;
}

bool TXFile::fail(const QString& error) {
    error_ = error;
    return false;
}

bool TXFile::setFileName(const QString& fileName) {
    if (!requireClosed("FileName")) return false;
    fileName_ = fileName;
    return true;
}

bool TXFile::setReadMode(bool on) {
    if (!requireClosed("ReadMode")) return false;
    readMode_ = on;
    return true;
}

bool TXFile::setShared(bool on) {
    if (!requireClosed("Shared")) return false;
    shared_ = on;
    return true;
}

bool TXFile::setWriteMode(bool on) {
    if (!requireClosed("WriteMode")) return false;
    writeMode_ = on;
    return true;
}

bool TXFile::open(bool create) {
    if (!requireClosed("Open")) return false;
    error_.clear();
    if (!readMode_ && !writeMode_) return fail(QStringLiteral("neither read nor write mode set"));
    if (fileName_.isEmpty()) return fail(QStringLiteral("no file name"));

    int flags = O_CLOEXEC;
    // Both modes give O_RDWR, write alone gives O_WRONLY, otherwise O_RDONLY, because readMode_
    // must then be set.
    flags |= readMode_ && writeMode_ ? O_RDWR : writeMode_ ? O_WRONLY : O_RDONLY;
    if (create) flags |= O_CREAT;
    const QByteArray path = QFile::encodeName(fileName_);
    const int fd = ::open(path.constData(), flags, 0666);
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // LOCK_NB makes a conflicting lock fail at once instead of blocking; shared openers take
    // LOCK_SH, the others LOCK_EX.
    if (::flock(fd, (shared_ ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(fd);
        return fail(lockError == EWOULDBLOCK ? QStringLiteral("file in use")
                                             : QString::fromLocal8Bit(std::strerror(lockError)));
    }
    // QFile adopts the descriptor that already holds the lock instead of reopening the path, and
    // its mode mirrors the open flags.
    QIODevice::OpenMode mode;
    if (readMode_) mode |= QIODevice::ReadOnly;
    if (writeMode_) mode |= QIODevice::WriteOnly;
    if (!file_.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file_.errorString());
    }
    return true;
}

bool TXFile::close() {
    if (!requireOpen("Close")) return false;
    file_.close();  // closing the handle releases the lock
    return true;
}

bool TXFile::remove() {
    if (!requireClosed("Delete")) return false;
    QFile f(fileName_);
    return f.remove() || fail(f.errorString());
}

bool TXFile::exists() const {
    return !fileName_.isEmpty() && QFileInfo::exists(fileName_);
}

bool TXFile::rename(const QString& newName) {
    if (!requireClosed("Rename")) return false;
    QFile f(fileName_);
    if (!f.rename(newName)) return fail(f.errorString());
    fileName_ = newName;
    return true;
}

bool TXFile::seek(qint64 position) {
    if (!requireOpen("Seek")) return false;
    return file_.seek(position) || fail(file_.errorString());
}

qint64 TXFile::size() const {
    if (isOpen()) return file_.size();
    const QFileInfo info(fileName_);
    // A closed file is measured by path: an empty name or a missing file gives -1, while an
    // existing empty file gives 0.
    return !fileName_.isEmpty() && info.exists() ? info.size() : -1;
}

bool TXFile::truncate() {
    if (!requireOpen("Truncate")) return false;
    return file_.resize(file_.pos()) || fail(file_.errorString());
}

bool TXFile::write(const QByteArray& bytes) {
    if (!requireOpen("Write")) return false;
    if (!writeMode_) return fail(QStringLiteral("not opened for writing"));
    // A short write counts as a failure; a successful one is flushed at once, so the bytes reach
    // the descriptor before true is answered.
    if (file_.write(bytes) != bytes.size()) return fail(file_.errorString());
    return file_.flush() || fail(file_.errorString());
}

bool TXFile::writeString(const QString& text) {
    if (!requireOpen("Write")) return false;
    // The text is encoded before write() runs, so a text that fails to encode writes nothing.
    return write(Cp1252::encode(text));
}

bool TXFile::read(QByteArray& out, qint64 n) {
    out.clear();
    if (!requireOpen("Read")) return false;
    if (!readMode_) return fail(QStringLiteral("not opened for reading"));
    if (n < 0) {
        if (!file_.seek(0)) return fail(file_.errorString());
        n = file_.size();
    }
    while (n > 0) {
        const QByteArray chunk = file_.read(qMin(n, kChunkSize));
        if (chunk.isEmpty()) break;
        out += chunk;
        n -= chunk.size();
    }
    // Stopping early at end of file is not a failure: asking for 500 bytes at position 900 of a
    // 1000-byte file answers true with 100 bytes.
    return file_.error() == QFileDevice::NoError || fail(file_.errorString());
}

bool TXFile::eof() {
    if (!requireOpen("Eof")) return false;
    return file_.atEnd();
}
