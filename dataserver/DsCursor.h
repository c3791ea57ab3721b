#pragma once
// One open select of a server session: the prepared statement, its field list, the exact
// number of rows, and the rows streamed from Firebird in blocks as the client asks for
// them. The count and the rows come from one snapshot: either the session's transaction
// or, for a select outside a transaction, a read transaction of the cursor's own, which
// ends with the cursor.
//
// When the session's transaction ends while the cursor still has rows to deliver, the
// remaining rows are read into memory first (detach), so the client still receives every
// row it was promised.
//
// Blocks are read one ahead (readAhead, called once a reply has gone out): the next block
// is ready while the client takes in the last one and asks for more, so the server's
// reading and the client's decoding overlap instead of taking turns. A failure while
// reading ahead is kept and raised when that block is asked for, as it would have been.

#include <QByteArray>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "TXSQLStruct.h"
#include "XVariant.h"

class FbAttachment;
class FbStatement;
class FbTransaction;
class TXData;
struct SQLStatementBody;

class DsCursor {
public:
    static constexpr int kMaxBlockRows = 2000;
    static constexpr qsizetype kMaxBlockBytes = 256 * 1024;

    // Prepares and counts the select and opens its cursor. transaction is the session's
    // open transaction, or nullptr to run in one of the cursor's own (against attachment).
    // Raises FbError / XException.
    // numericId is the client's number of the select, repeated in every reply.
    DsCursor(FbAttachment& attachment, FbTransaction* transaction, const SQLStatementBody& body,
             qint32 numericId);
    ~DsCursor();
    DsCursor(const DsCursor&) = delete;
    DsCursor& operator=(const DsCursor&) = delete;

    qint32 numericId() const { return numericId_; }
    const TXSQLStruct& structure() const { return structure_; }
    qint32 totalCount() const { return total_; }
    // Whether the cursor reads in transaction (the session's).
    bool readsIn(const FbTransaction* transaction) const { return transaction_ == transaction; }

    // Writes the next row block (at most kMaxBlockRows rows and about kMaxBlockBytes);
    // an empty block once every row was sent. Raises when Firebird fails while reading.
    void writeBlock(TXData& out);
    // Reads the next row block now, unless it is read already or no row is left.
    void readAhead();
    // Reads every row not yet sent into memory and lets go of the statement.
    void detach();

private:
    // Every row is in a block (sent, or read ahead).
    bool allRowsRead() const { return sent_ >= total_; }
    // The next row block: header and rows.
    QByteArray readBlock();
    bool nextRow(std::vector<XVariant>& row);
    void readRow(std::vector<XVariant>& row);
    void finish();

    std::unique_ptr<FbTransaction> ownTransaction_;
    FbTransaction* transaction_ = nullptr;
    std::unique_ptr<FbStatement> statement_;
    const qint32 numericId_;
    TXSQLStruct structure_;
    std::deque<std::vector<XVariant>> buffered_;
    qint32 total_ = 0;
    qint32 sent_ = 0;  // rows put into blocks
    std::optional<QByteArray> ahead_;
    std::optional<QString> aheadError_;
};
