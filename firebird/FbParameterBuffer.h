#pragma once
// Builder of the tagged parameter blocks that the client library takes when attaching a
// database (DPB), starting a transaction (TPB) or talking to the service manager (SPB).

#include <QByteArray>
#include <QtGlobal>

class FbParameterBuffer {
public:
    // A block that begins with the given version byte (none for 0 and negative values).
    explicit FbParameterBuffer(int version);

    // A tag without a value.
    void addTag(quint8 tag);
    // A tag with a string whose length is one byte; raises XException above 255 bytes.
    void addString(quint8 tag, const QByteArray& value);
    // A tag with a string whose length is two bytes (service actions).
    void addLongString(quint8 tag, const QByteArray& value);
    // A tag with a four-byte little-endian integer preceded by its length byte.
    void addInt(quint8 tag, qint32 value);
    // A tag with a bare four-byte little-endian integer (service action options).
    void addBareInt(quint8 tag, quint32 value);

    const char* data() const { return bytes_.constData(); }
    short size() const { return short(bytes_.size()); }

private:
    void appendLittleEndian(quint32 value, int width);

    QByteArray bytes_;
};
