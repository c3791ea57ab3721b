#pragma once
// The frame codec of the DataServer transport, shared by the client and the DataServer.
// It holds no connection state: it turns one TXTCPPack into bytes and takes complete frames
// off the head of a receive queue.
//
// Frame layout (little-endian):
//   offset 0        4 bytes  total length of the frame, this field included (S + C + D + 16)
//   offset 4        2 bytes  client id (low 16 bits)
//   offset 6        2 bytes  code
//   offset 8        1 byte   S, length of the service name (0..255), then S bytes
//   offset 9+S      1 byte   C, length of the command (0..255), then C bytes
//   offset 10+S+C   4 bytes  D, length of the data, then D raw bytes
//   offset 14+S+C+D 2 bytes  pack id
// The smallest frame (empty service, command and data) is 16 bytes.

#include <QByteArray>

#include "TXBuffer.h"
#include "TXTCPPack.h"

namespace TXPackFrame {

constexpr quint32 kMinLength = 16;
constexpr quint32 kDefaultMaxLength = 64u * 1024u * 1024u;
constexpr int kMaxNameLength = 255;

// The frame of one pack. Raises an XException when the service or command does not fit in
// 255 bytes or holds a character outside Windows-1252, or when the frame would be longer
// than maxLength.
QByteArray encode(const TXTCPPack& pack, quint32 maxLength = kDefaultMaxLength);

// Decodes one complete frame of exactly `length` bytes. Raises an XException when the field
// lengths do not add up to the frame length.
TXTCPPack decode(const char* frame, quint32 length);

// Takes frames off the head of a receive queue, one per call. Returns false (and leaves the
// queue alone) while the next frame is incomplete. When the length field is below
// kMinLength or above the reader's maximum, or the frame's fields are inconsistent, it raises
// an XException and leaves the queue untouched: the stream can no longer be trusted and the
// caller closes the connection. A decoded frame is removed from the queue before it is
// returned, so whatever the caller does with it, the queue stays at a frame boundary.
class Reader {
public:
    explicit Reader(quint32 maxLength = kDefaultMaxLength) : maxLength_(maxLength) {}

    quint32 maxLength() const { return maxLength_; }
    void setMaxLength(quint32 maxLength) { maxLength_ = maxLength; }

    bool takeFrame(TXBuffer& queue, TXTCPPack& pack) const;

private:
    quint32 maxLength_;
};

}  // namespace TXPackFrame
