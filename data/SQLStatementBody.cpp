/*
 * Writes and reads the statement body in a fixed order: version, SQL text, marker name, then
 * parameters. read() checks the version and the marker name and raises before reading further.
 */
#include "SQLStatementBody.h"

#include "TXData.h"
#include "XException.h"

namespace {
constexpr qint32 kVersion = 1;
}  // namespace

void SQLStatementBody::write(TXData& out, const QString& sql, TXSQLTransactionStatus marker,
                             const TXDataList& params) {
    out.putInt(kVersion);
    out.putString(sql);
    // The marker travels as its name, so read() rejects an unknown name instead of taking a raw
    // number.
    out.putString(SQLTransactionStatus::name(marker));
    params.save(out);
}

SQLStatementBody SQLStatementBody::read(TXData& in) {
    const qint32 version = in.getInt();
    if (version != kVersion)
        throw XException(QStringLiteral("Incorrect version in SQL statement body: ") +
                         QString::number(version));
    SQLStatementBody body;
    body.sql = in.getString();
    const QString markerName = in.getString();
    const auto marker = SQLTransactionStatus::fromName(markerName);
    // Raised before the parameters are read, so nothing after the marker is consumed.
    if (!marker) throw XException(QStringLiteral("Invalid transaction marker ") + markerName);
    body.marker = *marker;
    body.params.load(in);
    return body;
}
