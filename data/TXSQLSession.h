#pragma once
// The client's handle of one server-side SQL session. It composes statements in its current
// statement, sends them as commands or selects, receives row blocks, sequences and
// semaphores, and tells its owners about every outcome through the notify list: each
// outcome sets the state and the outcome fields, then calls every callback, the most
// recently registered first.
//
// Transactions travel as markers on the statements: StartTransaction marks the next
// statement "tsStart", the ones after it "tsRunning", Commit sends a "tsCommit" command
// (or, when nothing was sent, reports the command done at once). Rollback of a transaction
// that already sent statements sends an empty command marked "tsRollBack", so that the
// DataServer ends its transaction; its completion is not reported, a failure is.
//
// A command is forgotten once its "FETCH" arrives and any statement once its "SQLERROR"
// arrives: the server has ended them already, so no "FREESQL" is sent for them. A select
// stays open, with its rows, until it is freed.
//
// Sessions belong to their TXDataClient and live as long as it does; FreeSession makes the
// slot free for the next CreateSession.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "SessMessages.h"
#include "TXObject.h"
#include "TXSQL.h"
#include "TXSQLSessionState.h"

class TXData;
class TXDataClient;

class TXSQLSession : public TXObject {
public:
    using NotifyCallback = std::function<void(TXSQLSession* session)>;

    // A notify entry: a callback and the owner that registered it.
    struct TXSQLSessionNotifyCall {
        NotifyCallback callback;
        const void* owner;
        quint64 serial;  // tells entries apart while a notification runs
    };

    TXSQLSession(TXDataClient* client, qint32 csid);
    // Frees the statements and the notify list locally; the server ends the session with
    // the connection.
    ~TXSQLSession() override = default;
    TXSQLSession(const TXSQLSession&) = delete;
    TXSQLSession& operator=(const TXSQLSession&) = delete;

    qint32 csid() const { return csid_; }
    const QString& cfg() const { return cfg_; }
    const QString& op() const { return op_; }
    qint32 ssid() const { return ssid_; }
    bool isActive() const { return active_; }
    bool inTransaction() const { return inTransaction_; }
    TXDataClient* dataClient() const { return client_; }

    // --- The last outcome.
    TXSQLSessionState state() const { return state_; }
    const QString& statementId() const { return statementId_; }
    const QString& errorText() const { return errorText_; }
    const QString& sequenceTable() const { return sequenceTable_; }
    const QString& sequenceField() const { return sequenceField_; }
    qint64 sequenceValue() const { return sequenceValue_; }
    qint32 count() const { return count_; }
    qint32 start() const { return start_; }
    const QString& semaphoreName() const { return semaphoreName_; }
    const QString& semaphoreData() const { return semaphoreData_; }
    const QString& semaphoreId() const { return semaphoreId_; }
    // A receiver of a fetch or fetch-struct outcome calls this to stop the delivery: the
    // state goes back to ssNone and no further block is asked for.
    void abortFetch() { state_ = ssNone; }

    // --- Statements. Requests raise "TXDataClient error: Connection not active" without a
    // connection.
    TXSQL& currentSQL() { return *current_; }
    void startTransaction();
    void commit(const QString& id);
    void rollback();
    // Send the current statement under id; raise "id <id> already in use" for an open id.
    void execCommand(const QString& id);
    void execSelect(const QString& id);
    void requestSequence(const QString& id, const QString& table, const QString& field,
                         qint32 quantity);
    void freeSequence(const QString& table, const QString& field, qint64 value, qint32 quantity);
    void semaphoreAcquire(const QString& name, const QString& data, const QString& semaphoreId,
                          bool firstFlag, bool secondFlag);
    void semaphoreRelease(const QString& name, const QString& semaphoreId);

    // The open statement with that id (and numeric id, unless -1), or nullptr.
    TXSQL* findSQL(const QString& id, qint32 numericId = -1) const;
    // Forget one open statement on both sides: a select is freed on the server with
    // "FREESQL" (skipped without a connection); a command or sequence request only here.
    void freeSQL(const QString& id);
    void freeSQL(TXSQL* sql);
    // Selects sent whose rows have not all arrived (and whose delivery was not aborted).
    int openSelects() const;
    // Whether any statement or sequence request is waiting for its reply.
    bool hasOpenRequests() const { return !open_.empty(); }
    // Rolls back, frees every open statement, clears the notify list and sends "FREE"; the
    // slot stays in the client's list for reuse.
    void freeSession();

    void addNotify(NotifyCallback callback, const void* owner);
    // Removes every callback that owner registered.
    void removeNotify(const void* owner);

private:
    friend class TXDataClient;

    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };
    // An open statement (none for a sequence request) and whether rows are still expected
    // for it: true from sending a select until its rows are complete, it fails, is freed or
    // a receiver aborts the delivery.
    struct OpenEntry {
        std::unique_ptr<TXSQL> sql;
        bool awaitingRows = false;
    };
    using OpenMap = std::map<QString, OpenEntry, CaseInsensitiveLess>;

    // Called by the data client.
    void open(const QString& op, const QString& cfg, NotifyCallback callback, const void* owner);
    void receiveCreate(const SessMessages::CreateReply& reply);
    // in is positioned at the field list or the row block that follows the header.
    void receiveFetchStruct(const SessMessages::FetchStructHeader& header, TXData& in);
    void receiveFetch(const SessMessages::FetchHeader& header, TXData& in);
    void receiveSQLError(const SessMessages::SQLErrorReply& reply);
    void receiveSequence(const SessMessages::SequenceReply& reply);
    void receiveSequenceError(const SessMessages::SequenceErrorReply& reply);
    void receiveSemaphore(const SessMessages::SemaphoreReply& reply, TXSQLSessionState outcome);

    bool connected() const;
    void rollbackOnServer();
    void sendStatement(const QString& id, bool select);
    void newCurrentStatement(TXSQLTransactionStatus marker);
    void checkIdFree(const QString& id) const;
    SessMessages::SessionAddress address() const { return {csid_, cfg_, ssid_}; }
    // The open entry of id when it still holds sql (a receiver may have freed it).
    OpenEntry* entryOf(const QString& id, const TXSQL* sql);
    void askForRows(const QString& id);
    void takeSequenceEntry(const QString& id, const QString& missingText);
    void notify(TXSQLSessionState outcome);
    void freeAllStatements();

    TXDataClient* client_;
    const qint32 csid_;
    QString cfg_;
    QString op_;
    qint32 ssid_ = -1;
    bool active_ = false;
    bool inTransaction_ = false;

    TXSQLSessionState state_ = ssNone;
    QString statementId_;
    QString errorText_;
    QString sequenceTable_;
    QString sequenceField_;
    qint64 sequenceValue_ = 0;
    qint32 count_ = 0;
    qint32 start_ = 0;
    QString semaphoreName_;
    QString semaphoreData_;
    QString semaphoreId_;

    std::unique_ptr<TXSQL> current_;
    qint32 nextNumericId_ = 0;
    OpenMap open_;
    std::vector<TXSQLSessionNotifyCall> notifyList_;
    quint64 nextNotifySerial_ = 0;
};
