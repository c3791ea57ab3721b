#pragma once
// One attachment to a Firebird database through the classic client API (ibase.h).
//
// The classic API is used rather than the object interface: it is a plain C interface
// whose handles need no reference counting, the statement descriptors (XSQLDA) carry the
// column names, aliases, types and sizes that are described to clients, and the service
// manager calls for backups are part of it.
//
// Text travels in WIN1252 (the connection character set); databases are created with
// DEFAULT CHARACTER SET WIN1252 and a page size of 8192. The attachment is detached when
// the object dies; it can be neither copied nor moved, since transactions, statements
// and blobs refer to it.

#include <ibase.h>

#include "FbConnectParams.h"

class FbAttachment {
public:
    enum class Mode { Open, Create };

    // Attaches to (or creates) the database; raises FbError on failure.
    explicit FbAttachment(const FbConnectParams& params, Mode mode = Mode::Open);
    ~FbAttachment();
    FbAttachment(const FbAttachment&) = delete;
    FbAttachment& operator=(const FbAttachment&) = delete;

    // Detaches now; raises FbError when the server refuses (for example while
    // transactions are still open).
    void detach();
    bool isAttached() const { return handle_ != 0; }
    // Detaches (when attached) and attaches again with the same parameters.
    void reattach();

    const FbConnectParams& params() const { return params_; }
    isc_db_handle* handle() { return &handle_; }

    static constexpr int kPageSize = 8192;

private:
    void attach(Mode mode);

    FbConnectParams params_;
    isc_db_handle handle_ = 0;
};
