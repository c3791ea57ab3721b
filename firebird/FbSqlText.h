#pragma once
// The bytes of a statement text as the client library takes them: WIN1252, no NUL (the
// library reads the text up to the first one, which would silently cut it) and at most
// 65535 bytes (the longest text the engine prepares).

#include <QByteArray>
#include <QString>

namespace FbSqlText {

// Raises XException for characters WIN1252 cannot hold, FbError for a NUL or a text that
// is too long.
QByteArray encode(const QString& sql);

}  // namespace FbSqlText
