#pragma once
// A binary file with explicit open and close. Changing the name or the modes needs a closed
// file; reading, writing and seeking need an open one. Calling an operation in the wrong
// state answers false, or raises "Can't be opened (Op)" / "Must be opened (Op)" when
// raiseExceptions is set. I/O failures answer false; errorString() tells why.
//
// Sharing: a shared opener excludes exclusive openers and the other way round, between
// every opener of this class in any process (advisory whole-file locks).

#include <QByteArray>
#include <QFile>
#include <QString>

#include "TXObject.h"

class TXFile : public TXObject {
public:
    TXFile() = default;
    explicit TXFile(const QString& fileName);
    ~TXFile() override;
    TXFile(const TXFile&) = delete;
    TXFile& operator=(const TXFile&) = delete;

    const QString& fileName() const { return fileName_; }
    bool setFileName(const QString& fileName);
    bool raiseExceptions() const { return raiseExceptions_; }
    void setRaiseExceptions(bool raise) { raiseExceptions_ = raise; }
    bool readMode() const { return readMode_; }
    bool setReadMode(bool on);
    bool shared() const { return shared_; }
    bool setShared(bool on);
    bool writeMode() const { return writeMode_; }
    bool setWriteMode(bool on);

    bool isOpen() const { return file_.isOpen(); }
    // Opens with the current modes; a missing file is created only when asked.
    bool open(bool create = false);
    bool close();
    // Deletes the (closed) file.
    bool remove();
    bool exists() const;
    // Renames the closed file; the object follows the new name.
    bool rename(const QString& newName);
    // Moves to a byte offset from the start.
    bool seek(qint64 position);
    qint64 position() const { return isOpen() ? file_.pos() : -1; }
    // Size in bytes, also of a closed file; -1 when it does not exist.
    qint64 size() const;
    // Cuts the file at the current position.
    bool truncate();
    bool write(const QByteArray& bytes);
    // Writes the text as Windows-1252 bytes (XException for characters outside it).
    bool writeString(const QString& text);
    // Reads up to n bytes from the current position into out; n < 0 reads the whole file
    // from its start.
    bool read(QByteArray& out, qint64 n = -1);
    bool eof();

    const QString& errorString() const { return error_; }

private:
    // Answers whether the file is closed as needed; otherwise reports per raiseExceptions.
    bool requireClosed(const char* operation);
    bool requireOpen(const char* operation);
    bool fail(const QString& error);

    QString fileName_;
    bool raiseExceptions_ = false;
    bool readMode_ = true;
    bool shared_ = true;
    bool writeMode_ = true;
    QFile file_;
    QString error_;
};
