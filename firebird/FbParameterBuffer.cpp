/*
 * Appends tags and their values to one growing byte array, which data() and size() then hand to
 * the client library.
 */
#include "FbParameterBuffer.h"

#include "XException.h"

FbParameterBuffer::FbParameterBuffer(int version) {
    if (version > 0) bytes_.append(char(version));
}

void FbParameterBuffer::addTag(quint8 tag) {
    bytes_.append(char(tag));
}

void FbParameterBuffer::addString(quint8 tag, const QByteArray& value) {
    // The single length byte caps a value at 255 bytes.
    if (value.size() > 255)
        throw XException(
            QStringLiteral("Parameter too long for the database: %1 bytes").arg(value.size()));
    bytes_.append(char(tag));
    bytes_.append(char(value.size()));
    bytes_.append(value);
}

void FbParameterBuffer::addLongString(quint8 tag, const QByteArray& value) {
    if (value.size() > 65535)
        throw XException(
            QStringLiteral("Parameter too long for the database: %1 bytes").arg(value.size()));
    bytes_.append(char(tag));
    // A two-byte length caps a value at 65535 bytes; 300 bytes are written as 0x2C 0x01.
    appendLittleEndian(quint32(value.size()), 2);
    bytes_.append(value);
}

void FbParameterBuffer::addInt(quint8 tag, qint32 value) {
    bytes_.append(char(tag));
    bytes_.append(char(4));
    appendLittleEndian(quint32(value), 4);
}

void FbParameterBuffer::addBareInt(quint8 tag, quint32 value) {
    bytes_.append(char(tag));
    appendLittleEndian(value, 4);
}

void FbParameterBuffer::appendLittleEndian(quint32 value, int width) {
    // Lowest byte first: 0x01020304 with width 4 gives 04 03 02 01.
    for (int i = 0; i < width; ++i) bytes_.append(char((value >> (8 * i)) & 0xFF));
}
