/*
 * Holds one session's transaction and its named cursors. Before the transaction ends, every cursor
 * reading in it is detached, so its remaining rows outlive the commit or the rollback.
 */
#include "DsSession.h"

#include "FbTransaction.h"

DsSession::DsSession(qint32 ssid, qint32 csid, const QString& cfg, const QString& op,
                     FbAttachment& attachment)
    : ssid_(ssid), csid_(csid), cfg_(cfg), op_(op), attachment_(attachment) {}

DsSession::~DsSession() {
    // The cursors are freed first, while the transaction they may read in still exists.
    cursors_.clear();
    transaction_.reset();  // rolls back
}

bool DsSession::startTransaction() {
    const bool leftOpen = transaction_ != nullptr;
    if (leftOpen) rollback();
    transaction_ = std::make_unique<FbTransaction>(attachment_, FbTransaction::Isolation::Snapshot);
    return leftOpen;
}

void DsSession::detachCursors() {
    for (auto it = cursors_.begin(); it != cursors_.end();) {
        // Only cursors whose readsIn is true for the open transaction are detached.
        if (!it->second->readsIn(transaction_.get())) {
            ++it;
            continue;
        }
        try {
            it->second->detach();
            ++it;
        } catch (const std::exception&) {
            it = cursors_.erase(it);  // its rows cannot be read any more
        }
    }
}

void DsSession::commit() {
    detachCursors();
    // Requires an open transaction. It is moved out first, so transaction_ is null afterwards even
    // when the commit raises.
    std::unique_ptr<FbTransaction> ending = std::move(transaction_);
    ending->commit();  // on failure, the transaction rolls back as it is freed
}

void DsSession::rollback() {
    detachCursors();
    std::unique_ptr<FbTransaction> ending = std::move(transaction_);
    ending->rollback();
}

DsCursor* DsSession::cursor(const QString& id) const {
    const auto it = cursors_.find(id);
    return it == cursors_.end() ? nullptr : it->second.get();
}

void DsSession::addCursor(const QString& id, std::unique_ptr<DsCursor> cursor) {
    // An id already present, in any case, has its old cursor replaced and freed.
    cursors_[id] = std::move(cursor);
}

bool DsSession::removeCursor(const QString& id) {
    return cursors_.erase(id) != 0;
}
