/*
 * Converts transaction markers to and from their wire names through one table indexed by the enum
 * value.
 */
#include "TXSQLTransactionStatus.h"

#include <array>

namespace {
const std::array<QString, 5> kNames = {
    QStringLiteral("tsNone"),   QStringLiteral("tsStart"),    QStringLiteral("tsRunning"),
    QStringLiteral("tsCommit"), QStringLiteral("tsRollBack"),
};
}  // namespace

namespace SQLTransactionStatus {

QString name(TXSQLTransactionStatus status) {
    const auto index = size_t(status);
    // A value outside the table is written as "tsNone".
    return index < kNames.size() ? kNames[index] : kNames[0];
}

std::optional<TXSQLTransactionStatus> fromName(const QString& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i].compare(name, Qt::CaseInsensitive) == 0) return TXSQLTransactionStatus(i);
    return std::nullopt;
}

}  // namespace SQLTransactionStatus
