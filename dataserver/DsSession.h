#pragma once
// One server session: what a client created with "CREATE" for a configuration and an
// operation name. It owns the transaction that the statement markers open and end, and
// the open selects by statement id (compared without regard to case, as the client does).
// Destroying a session rolls back its open transaction.

#include <QString>
#include <map>
#include <memory>

#include "DsCursor.h"

class FbAttachment;
class FbTransaction;

class DsSession {
public:
    DsSession(qint32 ssid, qint32 csid, const QString& cfg, const QString& op,
              FbAttachment& attachment);
    ~DsSession();
    DsSession(const DsSession&) = delete;
    DsSession& operator=(const DsSession&) = delete;

    qint32 ssid() const { return ssid_; }
    qint32 csid() const { return csid_; }
    const QString& cfg() const { return cfg_; }
    const QString& op() const { return op_; }
    FbAttachment& attachment() { return attachment_; }

    // The open transaction, or nullptr.
    FbTransaction* transaction() { return transaction_.get(); }
    // Opens a transaction (snapshot, so that a select's count and rows agree); one left
    // open is rolled back first, and true is returned in that case.
    bool startTransaction();
    // Ends the open transaction; cursors reading in it keep their remaining rows. A failed
    // commit raises, and the transaction is then rolled back.
    void commit();
    void rollback();

    DsCursor* cursor(const QString& id) const;
    void addCursor(const QString& id, std::unique_ptr<DsCursor> cursor);
    bool removeCursor(const QString& id);

private:
    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };
    void detachCursors();

    const qint32 ssid_;
    const qint32 csid_;
    const QString cfg_;
    const QString op_;
    FbAttachment& attachment_;
    // Declared before the cursors, so that they are freed before it.
    std::unique_ptr<FbTransaction> transaction_;
    std::map<QString, std::unique_ptr<DsCursor>, CaseInsensitiveLess> cursors_;
};
