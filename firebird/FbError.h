#pragma once
// Error raised by the Firebird access library. Its message is Firebird's own text (the
// lines of the status vector joined by line feeds); the SQL code and the GDS codes let
// callers tell a constraint violation or a lock conflict from other failures.

#include <ibase.h>

#include <QList>
#include <QString>
#include <QtGlobal>

#include "XException.h"

class FbError : public XException {
public:
    FbError(const QString& message, int sqlCode, QList<qint64> gdsCodes);

    // The SQL code of the error (negative), 0 when it is not a database error.
    int sqlCode() const { return sqlCode_; }
    // The first GDS code of the status vector, 0 when it is not a database error.
    qint64 gdsCode() const { return gdsCodes_.isEmpty() ? 0 : gdsCodes_.first(); }
    // Every GDS code of the status vector, in order.
    const QList<qint64>& gdsCodes() const { return gdsCodes_; }
    bool hasGdsCode(qint64 code) const { return gdsCodes_.contains(code); }

    // Raises the error held in a status vector of the client library; does nothing when
    // the vector reports success.
    static void raiseIfFailed(const ISC_STATUS* status);

private:
    int sqlCode_;
    QList<qint64> gdsCodes_;
};
