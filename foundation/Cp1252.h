#pragma once
// Windows-1252 codec used wherever text crosses a byte boundary (wire, files, scramblers).
// Decoding is total: the five bytes that Windows-1252 leaves undefined decode to the
// C1 control of the same value, so every byte string survives decode + encode unchanged.
// Encoding a character that Windows-1252 cannot hold raises an XException.

#include <QByteArray>
#include <QString>

namespace Cp1252 {

QString decode(const char* bytes, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

QByteArray encode(const QString& text);

// True when every character of text has a Windows-1252 byte.
bool canEncode(const QString& text);

}  // namespace Cp1252
