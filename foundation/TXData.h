#pragma once
// Sequential byte buffer of every message body and small binary file.
// Little-endian integers, strings as a 32-bit length and the bytes, variants as a 16-bit
// type code and the value. A writer grows as needed; a reader never reads past its size:
// every read beyond the end raises an XException with the library's error text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>

#include "XVariant.h"

class TXData {
public:
    // A writer: 1000 bytes of room, Pos 1.
    TXData();
    // A reader over bytes (shared, not copied), Pos 1, Size = bytes.size().
    explicit TXData(const QByteArray& bytes);
    // A copy never writes into the bytes of the original (nor the original into its bytes).
    TXData(const TXData& o);
    TXData(TXData&& o) noexcept;
    TXData& operator=(const TXData& o);
    TXData& operator=(TXData&& o) noexcept;

    qint32 size() const { return size_; }
    qint32 pos() const { return pos_; }  // 1-based
    // Moves to a position from 1 to size() + 1; anything else raises an XException.
    void setPos(qint32 pos1);
    qint32 remaining() const { return size_ - (pos_ - 1); }
    bool atEnd() const { return pos_ > size_; }

    // Writing.
    void putByte(quint8 v) { *room(1) = char(v); }
    void putBool(bool v) { putByte(v ? 1 : 0); }
    void putWord(quint16 v) { std::memcpy(room(2), &v, 2); }
    void putInt(qint32 v) { std::memcpy(room(4), &v, 4); }
    void putInt64(qint64 v) { std::memcpy(room(8), &v, 8); }
    void putCurrencyScaled(qint64 valueTimes10000) { putInt64(valueTimes10000); }
    void putExtended(long double v) { std::memcpy(room(kExtendedSize), &v, kExtendedSize); }
    void putBytes(const char* bytes, qint32 n);  // raw, no length
    void putString(const QByteArray& bytes);     // length + bytes
    void putString(const QString& text);         // text in Windows-1252
    void putString0(const QByteArray& bytes);    // bytes + 0
    void putVariant(const XVariant& v);
    // Ends writing: Size becomes Pos - 1 and the bytes are cut to it (shared, not copied).
    QByteArray finish();

    // Reading.
    quint8 getByte() { return quint8(*take(1)); }
    bool getBool() { return getByte() != 0; }
    quint16 getWord() { return getFixed<quint16>(2); }
    qint32 getInt() { return getFixed<qint32>(4); }
    qint64 getInt64() { return getFixed<qint64>(8); }
    qint64 getCurrencyScaled() { return getInt64(); }
    long double getExtended() { return getFixed<long double>(kExtendedSize); }
    QByteArray getBytes(qint32 n);
    QByteArray getStringBytes();
    // The same string's bytes without a copy: a view into this reader's bytes, valid while
    // they live (the reader or the QByteArray it was made from).
    QByteArrayView getStringView();
    QString getString();
    QByteArray getString0();
    XVariant getVariant();

    // The bytes written so far (writer, a copy) or given (reader).
    QByteArray bytes() const;

    static constexpr int kExtendedSize = 10;

private:
    // Pointer to n writable bytes at Pos (the buffer grows when needed), advancing Pos.
    // Inline with the fixed-size items so that they compile to plain stores.
    char* room(qint32 n) {
        if (!out_ || qint64(pos_) - 1 + n > size_) makeRoom(n);
        char* p = out_ + pos_ - 1;
        pos_ += n;
        return p;
    }
    // Makes the buffer this writer's own and large enough for n more bytes at Pos.
    void makeRoom(qint32 n);
    // Pointer to n readable bytes at Pos, advancing Pos; raises the "Get" error past the end.
    const char* take(qint32 n) {
        if (n < 0 || n > remaining()) throwReadError();
        const char* p = buf_.constData() + pos_ - 1;
        pos_ += n;
        return p;
    }
    [[noreturn]] static void throwReadError();
    // The bytes of a length-prefixed string at Pos, advancing Pos; raises the "GetS" error.
    const char* takeString(qint32& n);
    // putVariant() item by item, growing the buffer as needed.
    void putVariantExactly(const XVariant& v);
    // getVariant() within a few bytes of the end.
    XVariant getVariantNearEnd();
    // The first n bytes of a T read little-endian (the host order) from Pos.
    template <typename T>
    T getFixed(qint32 n) {
        T v{};
        std::memcpy(&v, take(n), size_t(n));
        return v;
    }

    QByteArray buf_;
    // buf_'s bytes while only this writer holds them; null for a reader and after finish(),
    // so that the next write first takes a private copy.
    char* out_ = nullptr;
    qint32 size_;
    qint32 pos_ = 1;
};
