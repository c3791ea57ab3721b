#pragma once
// A blob of one transaction, read or written in segments so that a large blob never has
// to sit in memory whole. Blobs are bytes; text in them is WIN1252 like every column.

#include <ibase.h>

#include <QByteArray>

class FbTransaction;

class FbBlob {
public:
    // Creates a new blob to write.
    explicit FbBlob(FbTransaction& transaction);
    // Opens the blob with this id to read.
    FbBlob(FbTransaction& transaction, const ISC_QUAD& id);
    // A blob being written and not closed is cancelled; one being read is closed.
    ~FbBlob();
    FbBlob(const FbBlob&) = delete;
    FbBlob& operator=(const FbBlob&) = delete;

    void write(const QByteArray& bytes);
    // Reads up to maxBytes; returns an empty array at the end of the blob.
    QByteArray read(int maxBytes = kSegmentSize);
    // Ends writing (or reading) and returns the blob's id, which a statement parameter
    // takes to store the blob.
    ISC_QUAD close();

    // Whole-blob helpers.
    static ISC_QUAD create(FbTransaction& transaction, const QByteArray& bytes);
    static QByteArray readAll(FbTransaction& transaction, const ISC_QUAD& id);

    static constexpr int kSegmentSize = 32768;

private:
    isc_blob_handle handle_ = 0;
    ISC_QUAD id_{};
    bool writing_ = false;
    bool atEnd_ = false;
};
