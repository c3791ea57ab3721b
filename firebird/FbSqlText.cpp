/*
 * Encodes first and then checks the resulting bytes, so the 65535 limit counts WIN1252 bytes, not
 * QString characters.
 */
#include "FbSqlText.h"

#include "Cp1252.h"
#include "FbError.h"

namespace FbSqlText {

QByteArray encode(const QString& sql) {
    QByteArray text = Cp1252::encode(sql);
    if (text.contains('\0'))
        throw FbError(QStringLiteral("The SQL text contains a NUL character"), 0, {});
    if (text.size() > 65535)
        throw FbError(QStringLiteral("The SQL text is too long: %1 bytes").arg(text.size()), 0, {});
    return text;
}

}  // namespace FbSqlText
