#include "DsCursor.h"

#include <limits>
#include <optional>
#include <utility>

#include "DsCountQuery.h"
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

// Counts the rows of the select with "SELECT COUNT(*) FROM (...)" in the same snapshot,
// without the select's ordering when Firebird takes it so; nullopt when Firebird cannot
// take the select as a derived table (unnamed or repeated column names, for example).
std::optional<qint32> countAsDerivedTable(FbTransaction& transaction, const QString& sql,
                                          const TXDataList& params) {
    QStringList selects{DsCountQuery::withoutOrdering(sql)};
    if (selects.front() != sql) selects << sql;
    std::unique_ptr<FbStatement> count;
    FbNamedSql named;
    for (const QString& select : selects) {
        named = DsParameters::prepare(DsCountQuery::countOf(select), params);
        try {
            count = std::make_unique<FbStatement>(transaction, named.sql);
            break;
        } catch (const FbError&) {
            // not as a derived table in this form: the next form, or none
        }
    }
    if (!count) return std::nullopt;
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

QByteArray DsCursor::readBlock() {
    TXData block;
    const qint32 start = sent_;
    if (allRowsRead()) {
        SQLRowBlock::writeHeader(block, start, 0);
        return block.finish();
    }
    // The count is known once the rows are read: written over its place afterwards.
    SQLRowBlock::writeHeader(block, start, 1);
    const qint32 countPos = block.pos() - 8;
    const qint32 rowsPos = block.pos();
    std::vector<XVariant> row;
    qint32 count = 0;
    while (sent_ < total_ && count < kMaxBlockRows && block.pos() - rowsPos < kMaxBlockBytes) {
        if (!nextRow(row))
            throw XException(QStringLiteral("The select returned fewer rows than it counted"));
        SQLRowBlock::writeRow(block, structure_, row);
        ++sent_;
        ++count;
    }
    if (allRowsRead()) finish();
    const qint32 endPos = block.pos();
    block.setPos(countPos);
    block.putInt(count);
    block.setPos(endPos);
    return block.finish();
}

void DsCursor::writeBlock(TXData& out) {
    if (aheadError_) throw XException(*std::exchange(aheadError_, std::nullopt));
    const QByteArray block = ahead_ ? *std::exchange(ahead_, std::nullopt) : readBlock();
    out.putBytes(block.constData(), qint32(block.size()));
}

void DsCursor::readAhead() {
    if (ahead_ || aheadError_ || allRowsRead()) return;
    try {
        ahead_ = readBlock();
    } catch (const XException& e) {
        aheadError_ = e.message();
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
