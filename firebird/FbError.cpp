/*
 * Turns a failed status vector into an FbError that carries Firebird's message lines, the SQL code
 * and every GDS code in order.
 */
#include "FbError.h"

#include <QStringList>

#include "Cp1252.h"

FbError::FbError(const QString& message, int sqlCode, QList<qint64> gdsCodes)
    : XException(message), sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes)) {}

void FbError::raiseIfFailed(const ISC_STATUS* status) {
    // A vector counts as failed only when its first element is 1 and its second is nonzero;
    // anything else returns without raising.
    if (status[0] != 1 || status[1] == 0) return;

    QList<qint64> codes;
    for (const ISC_STATUS* item = status; *item != isc_arg_end;) {
        const ISC_STATUS kind = item[0];
        if (kind == isc_arg_gds) codes.append(qint64(item[1]));
        // Every argument is a (kind, value) pair except the counted strings, which add a
        // length before their pointer.
        item += kind == isc_arg_cstring ? 3 : 2;
    }

    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    // fb_interpret advances the cursor through the vector and yields one message line per call
    // until none remain.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines.append(Cp1252::decode(buffer, qsizetype(strlen(buffer))));

    throw FbError(lines.join(QLatin1Char('\n')), int(isc_sqlcode(status)), std::move(codes));
}
