#pragma once
// The statement body that "COMMAND" and "SELECT" carry, shared by the client (which writes
// it from a TXSQL) and the DataServer (which reads it):
//   integer 1 (version); string SQL text; string transaction marker name; parameter list
//   (integer count, then per entry in ascending name order the entry name with its type
//   letter and the variant value).

#include <QString>

#include "TXDataList.h"
#include "TXSQLTransactionStatus.h"

class TXData;

struct SQLStatementBody {
    QString sql;
    TXSQLTransactionStatus marker = tsNone;
    TXDataList params;

    static void write(TXData& out, const QString& sql, TXSQLTransactionStatus marker,
                      const TXDataList& params);
    void write(TXData& out) const { write(out, sql, marker, params); }
    // Raises on a wrong version, an unknown marker name or a short body.
    static SQLStatementBody read(TXData& in);
    bool operator==(const SQLStatementBody&) const = default;
};
