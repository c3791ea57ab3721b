#pragma once
// A transaction on one attachment. It rolls back when it dies without a commit, so an
// exception between start and commit never leaves changes behind.
//
// Transactions do not wait for locks (NO WAIT): a server that runs every session on one
// thread would otherwise block itself forever when one of its sessions waits for a row
// that another of its own sessions holds. A conflict raises FbError at once instead.

#include <ibase.h>

#include <QString>

class FbAttachment;

class FbTransaction {
public:
    enum class Isolation {
        ReadCommitted,  // sees what other transactions have committed (record versions)
        Snapshot        // sees the database as it was when the transaction started
    };
    enum class Access { ReadWrite, ReadOnly };

    explicit FbTransaction(FbAttachment& attachment, Isolation isolation = Isolation::ReadCommitted,
                           Access access = Access::ReadWrite);
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    void commit();
    void rollback();
    // Commits and goes on in the same transaction context (cursors stay open).
    void commitRetaining();
    bool isActive() const { return handle_ != 0; }

    // Runs one statement without parameters or results (DDL, SET GENERATOR, ...).
    void execute(const QString& sql);

    FbAttachment& attachment() { return attachment_; }
    isc_tr_handle* handle();

private:
    FbAttachment& attachment_;
    isc_tr_handle handle_ = 0;
};
