/*
 * Starts, ends and runs statements in one transaction through the client library, keeping its
 * handle in handle_. The constructor builds a version-3 TPB from the access mode, the isolation
 * and NO WAIT, then starts the transaction on the attachment's handle; commit, rollback and
 * execute all go through handle(), which raises once handle_ is 0.
 */
#include "FbTransaction.h"

#include "FbAttachment.h"
#include "FbError.h"
#include "FbParameterBuffer.h"
#include "FbSqlText.h"

FbTransaction::FbTransaction(FbAttachment& attachment, Isolation isolation, Access access)
    : attachment_(attachment) {
    FbParameterBuffer tpb(isc_tpb_version3);
    tpb.addTag(access == Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
    if (isolation == Isolation::Snapshot) {
        tpb.addTag(isc_tpb_concurrency);
    } else {
        tpb.addTag(isc_tpb_read_committed);
        tpb.addTag(isc_tpb_rec_version);
    }
    tpb.addTag(isc_tpb_nowait);

    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &handle_, 1, attachment.handle(), unsigned(tpb.size()),
                          tpb.data());
    // A failed start clears handle_, so the destructor skips its rollback and handle() raises.
    if (status[0] == 1 && status[1] != 0) handle_ = 0;
    FbError::raiseIfFailed(status);
}

// Errors of this rollback are dropped so the destructor never throws.
FbTransaction::~FbTransaction() {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &handle_);
}

isc_tr_handle* FbTransaction::handle() {
    if (handle_ == 0) throw FbError(QStringLiteral("The transaction has already ended"), 0, {});
    return &handle_;
}

void FbTransaction::commit() {
    ISC_STATUS_ARRAY status;
    // On success the library sets handle_ to 0, so isActive() turns false and the destructor does
    // nothing; commitRetaining() keeps the handle.
    isc_commit_transaction(status, handle());
    FbError::raiseIfFailed(status);
}

void FbTransaction::rollback() {
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, handle());
    FbError::raiseIfFailed(status);
}

void FbTransaction::commitRetaining() {
    ISC_STATUS_ARRAY status;
    isc_commit_retaining(status, handle());
    FbError::raiseIfFailed(status);
}

void FbTransaction::execute(const QString& sql) {
    const QByteArray text = FbSqlText::encode(sql);
    ISC_STATUS_ARRAY status;
    isc_dsql_execute_immediate(status, attachment_.handle(), handle(), 0, text.constData(),
                               SQL_DIALECT_V6, nullptr);
    FbError::raiseIfFailed(status);
}
