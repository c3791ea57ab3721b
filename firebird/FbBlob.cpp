/*
 * Wraps one blob handle of a transaction. One constructor creates a blob to write, the other opens
 * an existing blob by id to read. Writes are split into segments and reads gather segments up to a
 * limit. close finishes either and returns the id; the destructor cancels a written blob that was
 * never closed, so nothing partial is kept. create and readAll handle a whole blob in one call.
 */
#include "FbBlob.h"

#include <algorithm>

#include "FbAttachment.h"
#include "FbError.h"
#include "FbTransaction.h"

FbBlob::FbBlob(FbTransaction& transaction) : writing_(true) {
    ISC_STATUS_ARRAY status;
    isc_create_blob2(status, transaction.attachment().handle(), transaction.handle(), &handle_,
                     &id_, 0, nullptr);
    FbError::raiseIfFailed(status);
}

FbBlob::FbBlob(FbTransaction& transaction, const ISC_QUAD& id) : id_(id) {
    ISC_STATUS_ARRAY status;
    isc_open_blob2(status, transaction.attachment().handle(), transaction.handle(), &handle_, &id_,
                   0, nullptr);
    FbError::raiseIfFailed(status);
}

FbBlob::~FbBlob() {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY status;
    if (writing_)
        isc_cancel_blob(status, &handle_);
    else
        isc_close_blob(status, &handle_);
}

void FbBlob::write(const QByteArray& bytes) {
    // Example: 70000 bytes go as segments of 32768, 32768 and 4464; an empty array writes nothing
    // and leaves an empty blob.
    for (qsizetype offset = 0; offset < bytes.size(); offset += kSegmentSize) {
        const auto length =
            static_cast<unsigned short>(std::min<qsizetype>(kSegmentSize, bytes.size() - offset));
        ISC_STATUS_ARRAY status;
        isc_put_segment(status, &handle_, length, bytes.constData() + offset);
        FbError::raiseIfFailed(status);
    }
}

QByteArray FbBlob::read(int maxBytes) {
    QByteArray result;
    while (!atEnd_ && result.size() < maxBytes) {
        const qsizetype start = result.size();
        // Each request asks for at most 32767 bytes, which fits the unsigned short length. The
        // array grows first and is then trimmed to what actually arrived.
        const auto want =
            static_cast<unsigned short>(std::min(maxBytes - int(start), kSegmentSize - 1));
        result.resize(start + want);
        unsigned short got = 0;
        ISC_STATUS_ARRAY status;
        const ISC_STATUS rc = isc_get_segment(status, &handle_, &got, want, result.data() + start);
        result.resize(start + got);
        // isc_segment means only part of a segment fit and the rest comes with the next call;
        // reaching the end makes every later read return empty.
        if (rc == isc_segstr_eof) {
            atEnd_ = true;
        } else if (rc != 0 && rc != isc_segment) {
            FbError::raiseIfFailed(status);
        }
    }
    return result;
}

ISC_QUAD FbBlob::close() {
    if (handle_ != 0) {
        ISC_STATUS_ARRAY status;
        isc_close_blob(status, &handle_);
        FbError::raiseIfFailed(status);
    }
    return id_;
}

ISC_QUAD FbBlob::create(FbTransaction& transaction, const QByteArray& bytes) {
    FbBlob blob(transaction);
    blob.write(bytes);
    return blob.close();
}

QByteArray FbBlob::readAll(FbTransaction& transaction, const ISC_QUAD& id) {
    FbBlob blob(transaction, id);
    QByteArray all;
    // Reads of the default size are appended until an empty part marks the end.
    for (QByteArray part = blob.read(); !part.isEmpty(); part = blob.read()) all += part;
    return all;
}
