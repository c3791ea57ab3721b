/*
 * Gives the managers a checked connection, and runs one statement either in the set transaction or
 * in a local one that is committed after execute returns.
 */
#include "TXDBManager.h"

#include "FbTransaction.h"
#include "XException.h"

FbAttachment& TXDBManager::requireConnection() const {
    if (connection_ == nullptr)
        throw XException(QStringLiteral("SQLConnection required in TXDBManager"));
    return *connection_;
}

void TXDBManager::RunSQL(const QString& sql) {
    if (sql.isEmpty()) return;
    if (transaction_ != nullptr) return transaction_->execute(sql);
    FbTransaction transaction(requireConnection());
    transaction.execute(sql);
    transaction.commit();
}
