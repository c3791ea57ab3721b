#pragma once
// Transaction marker of a statement: tells the DataServer whether the statement opens a
// transaction, runs inside the open one, commits it, or runs on its own. On the wire the
// marker travels as its name ("tsStart").

#include <QString>
#include <optional>

enum TXSQLTransactionStatus {
    tsNone = 0,
    tsStart = 1,
    tsRunning = 2,
    tsCommit = 3,
    tsRollBack = 4,
};

namespace SQLTransactionStatus {

// The wire name of a marker ("tsNone").
QString name(TXSQLTransactionStatus status);

// The marker of a wire name, compared without regard to case; nothing for an unknown name.
std::optional<TXSQLTransactionStatus> fromName(const QString& name);

}  // namespace SQLTransactionStatus
