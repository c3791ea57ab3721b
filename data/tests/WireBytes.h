#pragma once
// Hand-written wire bytes for byte-exact tests: each helper spells one item of the TXData
// encoding independently of the TXData writer.

#include <QByteArray>
#include <QtEndian>
#include <cstring>

namespace WireBytes {

inline QByteArray i16(quint16 v) {
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray i32(qint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray i64(qint64 v) {
    QByteArray b(8, 0);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray boolean(bool v) {
    return QByteArray(1, v ? 1 : 0);
}
// A string: 32-bit length, then the bytes (already Windows-1252).
inline QByteArray str(const QByteArray& bytes) {
    return i32(qint32(bytes.size())) + bytes;
}
// An x87 extended of a value (10 bytes).
inline QByteArray ext(long double v) {
    char raw[sizeof(long double)] = {};
    std::memcpy(raw, &v, sizeof v);
    return QByteArray(raw, 10);
}

}  // namespace WireBytes
