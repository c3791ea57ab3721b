#pragma once
// Sequential byte buffer of every message body and small binary file.
// Little-endian integers, strings as a 32-bit length and the bytes, variants as a 16-bit
// type code and the value. A writer grows as needed; a reader never reads past its size:
// every read beyond the end raises an XException with the library's error text.

#include <QByteArray>
#include <QString>

#include "XVariant.h"

class TXData {
public:
    // A writer: 1000 bytes of room, Pos 1.
    TXData();
    // A reader over bytes (shared, not copied), Pos 1, Size = bytes.size().
    explicit TXData(const QByteArray& bytes);

    qint32 size() const { return size_; }
    qint32 pos() const { return pos_; }  // 1-based
    void setPos(qint32 pos1) { pos_ = pos1; }
    qint32 remaining() const { return size_ - (pos_ - 1); }
    bool atEnd() const { return pos_ > size_; }

    // Writing.
    void putByte(quint8 v);
    void putBool(bool v) { putByte(v ? 1 : 0); }
    void putWord(quint16 v);
    void putInt(qint32 v);
    void putInt64(qint64 v);
    void putCurrencyScaled(qint64 valueTimes10000) { putInt64(valueTimes10000); }
    void putExtended(long double v);
    void putBytes(const char* bytes, qint32 n);                    // raw, no length
    void putString(const QByteArray& bytes);                       // length + bytes
    void putString(const QString& text);                           // text in Windows-1252
    void putString0(const QByteArray& bytes);                      // bytes + 0
    void putVariant(const XVariant& v);
    // Ends writing: Size becomes Pos - 1 and the bytes are cut to it.
    QByteArray finish();

    // Reading.
    quint8 getByte();
    bool getBool() { return getByte() != 0; }
    quint16 getWord();
    qint32 getInt();
    qint64 getInt64();
    qint64 getCurrencyScaled() { return getInt64(); }
    long double getExtended();
    QByteArray getBytes(qint32 n);
    QByteArray getStringBytes();
    QString getString();
    QByteArray getString0();
    XVariant getVariant();

    // The bytes written so far (writer) or given (reader).
    QByteArray bytes() const { return buf_.left(size_); }

    static constexpr int kExtendedSize = 10;

private:
    void reserveForWrite(qint32 n);
    const char* take(qint32 n);  // pointer to n readable bytes, advancing Pos

    QByteArray buf_;
    qint32 size_;
    qint32 pos_ = 1;
};
