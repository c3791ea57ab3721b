#include "DsCursor.h"

#include <limits>
#include <optional>

#include "DsFieldTypes.h"
#include "DsParameters.h"
#include "FbError.h"
#include "FbNamedSql.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "SQLRowBlock.h"
#include "SQLStatementBody.h"
#include "TXData.h"
#include "XException.h"

namespace {

// The statement text without trailing blanks and semicolons, so that it can be wrapped.
QString trimmedStatement(const QString& sql) {
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char(';'))) text = text.chopped(1).trimmed();
    return text;
}

// Counts the rows of the select with "SELECT COUNT(*) FROM (...)" in the same snapshot;
// nullopt when Firebird cannot take the select as a derived table (unnamed or repeated
// column names, for example).
std::optional<qint32> countAsDerivedTable(FbTransaction& transaction, const QString& sql,
                                          const TXDataList& params) {
    const FbNamedSql named =
        DsParameters::prepare(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)").arg(sql), params);
    std::unique_ptr<FbStatement> count;
    try {
        count = std::make_unique<FbStatement>(transaction, named.sql);
    } catch (const FbError&) {
        return std::nullopt;
    }
    DsParameters::bind(*count, named, params);
    count->execute();
    if (!count->fetch()) return 0;
    const qint64 rows = count->value(0).toInt64();
    if (rows > std::numeric_limits<qint32>::max())
        throw XException(QStringLiteral("The select returns more rows than a client can hold"));
    return qint32(rows);
}

}  // namespace

DsCursor::DsCursor(FbAttachment& attachment, FbTransaction* transaction,
                   const SQLStatementBody& body, qint32 numericId)
    : transaction_(transaction), numericId_(numericId) {
    if (!transaction_) {
        ownTransaction_ =
            std::make_unique<FbTransaction>(attachment, FbTransaction::Isolation::Snapshot);
        transaction_ = ownTransaction_.get();
    }
    const QString sql = trimmedStatement(body.sql);
    const FbNamedSql named = DsParameters::prepare(sql, body.params);
    statement_ = std::make_unique<FbStatement>(*transaction_, named.sql);
    DsParameters::bind(*statement_, named, body.params);
    DsFieldTypes::describe(*statement_, structure_);

    std::optional<qint32> counted;
    if (statement_->kind() == FbStatement::Kind::Select)
        counted = countAsDerivedTable(*transaction_, sql, body.params);
    statement_->execute();
    if (counted) {
        total_ = *counted;
    } else {
        // Procedures, singletons and selects that cannot be wrapped: the rows are read
        // into memory to count them.
        detach();
        total_ = qint32(buffered_.size());
    }
}

DsCursor::~DsCursor() = default;

void DsCursor::readRow(std::vector<XVariant>& row) {
    row.resize(size_t(structure_.fieldCount()));
    for (int i = 0; i < structure_.fieldCount(); ++i)
        row[size_t(i)] =
            structure_.field(i).type() == sftUnknown ? XVariant() : statement_->value(i);
}

bool DsCursor::nextRow(std::vector<XVariant>& row) {
    if (!buffered_.empty()) {
        row = std::move(buffered_.front());
        buffered_.pop_front();
        return true;
    }
    if (!statement_ || !statement_->fetch()) return false;
    readRow(row);
    return true;
}

void DsCursor::writeBlock(TXData& out) {
    TXData rows;
    std::vector<XVariant> row;
    const qint32 start = sent_;
    qint32 count = 0;
    while (sent_ < total_ && count < kMaxBlockRows && rows.size() < kMaxBlockBytes) {
        if (!nextRow(row))
            throw XException(QStringLiteral("The select returned fewer rows than it counted"));
        SQLRowBlock::writeRow(rows, structure_, row);
        ++sent_;
        ++count;
    }
    if (atEnd()) finish();
    SQLRowBlock::writeHeader(out, start, count);
    if (count > 0) {
        const QByteArray block = rows.finish();
        out.putBytes(block.constData(), qint32(block.size()));
    }
}

void DsCursor::detach() {
    if (!statement_) return;
    std::vector<XVariant> row;
    while (statement_->fetch()) {
        readRow(row);
        buffered_.push_back(std::move(row));
    }
    finish();
}

void DsCursor::finish() {
    statement_.reset();
    if (ownTransaction_) {
        try {
            ownTransaction_->commit();
        } catch (const FbError&) {
            // a read transaction that cannot commit rolls back when it is freed
        }
        ownTransaction_.reset();
    }
    transaction_ = nullptr;
}
