#pragma once
// The session component that every frame holds for its remote SQL. It opens one server
// session when its owner is ready (loaded()), turns the session's outcome codes into named
// events, gives automatic statement ids (the prefix followed by a counter) to requests made
// with an empty id, and offers the session's statement operations. No widgets: record
// editing frames and headless code use it alike.
//
// The data client (DC, else the process-wide default one) must outlive the component: the
// component ends its session when it is destroyed.

#include <QString>
#include <functional>
#include <vector>

#include "TXSQLCommandSink.h"
#include "TXSQLSession.h"

class TXDataClient;
class TXSQL;

class TXSQLSessionGUI : public TXSQLCommandSink {
public:
    explicit TXSQLSessionGUI(const QString& name = QString());
    // Forgets the waiting notify registrations and ends the session.
    ~TXSQLSessionGUI() override;
    TXSQLSessionGUI(const TXSQLSessionGUI&) = delete;
    TXSQLSessionGUI& operator=(const TXSQLSessionGUI&) = delete;

    const QString& name() const { return name_; }

    // --- Settings read when the session opens.
    // Configuration name; empty means the data client's default.
    const QString& CFG() const { return cfg_; }
    void setCFG(const QString& cfg) { cfg_ = cfg; }
    // The data client; nullptr means the process-wide default one.
    TXDataClient* DC() const { return dc_; }
    void setDC(TXDataClient* dc) { dc_ = dc; }
    // Operation name sent with "CREATE".
    const QString& OP() const { return op_; }
    void setOP(const QString& op) { op_ = op; }

    // Opens the server session; the owner calls it once it is ready to receive events.
    // Raises "TXSQLSessionGUI <name>: no data client" when neither DC nor a default data client
    // exists, and the data client's errors (no connection). A second call does nothing.
    void loaded();
    // The session exists and the server has confirmed it.
    bool isReady() const;
    // The session, or nullptr before loaded().
    TXSQLSession* session() const { return session_; }

    // --- Automatic ids: the prefix followed by the decimal counter, which then goes up by 1.
    const QString& autoIdPrefix() const { return autoIdPrefix_; }
    void setAutoIdPrefix(const QString& prefix) { autoIdPrefix_ = prefix; }
    int autoIdCounter() const { return autoIdCounter_; }

    // --- Statement operations; each raises "Sessão não inicializada" without a session.
    // Commit, execCommand, execSelect and requestSequence take the automatic id for an empty
    // id.
    TXSQL& currentSQL() override;
    void startTransaction();
    void commit(const QString& id = QString());
    void rollback();
    void execCommand(const QString& id) override;
    void execSelect(const QString& id = QString());
    void requestSequence(const QString& pid, const QString& table, const QString& field,
                         qint32 quantity);
    void freeSequence(const QString& table, const QString& field, qint64 value, qint32 quantity);
    void semaphoreAcquire(const QString& name, const QString& data, const QString& semaphoreId,
                          bool firstFlag, bool secondFlag);
    void semaphoreRelease(const QString& name, const QString& semaphoreId);
    TXSQL* findSQL(const QString& id);
    void freeSQL(const QString& id);
    void freeSQL(TXSQL* sql);
    int openSelects();

    // --- Notify registrations go to the session, or wait here until it exists.
    void addNotify(TXSQLSession::NotifyCallback callback, const void* owner);
    void removeNotify(const void* owner);

    // --- Events, one per session outcome.
    std::function<void(TXSQLSessionGUI* sender, const QString& pid)> OnCommand;
    std::function<void(TXSQLSessionGUI* sender, const QString& perror)> OnCreateError;
    std::function<void(TXSQLSessionGUI* sender, const QString& pid, TXSQL* psql, int pstart,
                       int pcount, bool& AbortFetch)>
        OnFetch;
    std::function<void(TXSQLSessionGUI* sender, const QString& pid, TXSQL* psql, int pcount,
                       bool& AbortFetch)>
        OnFetchStruct;
    // psql is nullptr when a receiver before this one freed the statement.
    std::function<void(TXSQLSessionGUI* sender, const QString& pid, TXSQL* psql)> OnSelect;
    std::function<void(TXSQLSessionGUI* sender, const QString& pid, const QString& ptable,
                       const QString& pfield, qint64 value, int qtd)>
        OnSequence;
    std::function<void(TXSQLSessionGUI* sender, const QString& pid, const QString& ptable,
                       const QString& pfield, const QString& perror)>
        OnSequenceError;
    std::function<void(TXSQLSessionGUI* sender, const QString& smf, const QString& smfdata,
                       const QString& smfid)>
        OnSemaphoreAcquired;
    std::function<void(TXSQLSessionGUI* sender, const QString& smf, const QString& smfdata,
                       const QString& smfid)>
        OnSemaphoreInUse;
    std::function<void(TXSQLSessionGUI* sender, const QString& pid, const QString& perror)>
        OnSQLError;
    std::function<void(TXSQLSessionGUI* sender)> OnReady;

private:
    struct WaitingNotify {
        TXSQLSession::NotifyCallback callback;
        const void* owner;
    };

    TXSQLSession& requireSession() const;
    // id itself, or the next automatic id when id is empty.
    QString idOrAuto(const QString& id);
    void sessionOutcome(TXSQLSession* s);
    // Raises a fetch event; a missing statement or a receiver's abort stops the delivery.
    void fetchOutcome(TXSQLSession* s, bool structure);

    QString name_;
    QString cfg_;
    TXDataClient* dc_ = nullptr;
    QString op_;
    QString autoIdPrefix_;
    int autoIdCounter_ = 0;
    std::vector<WaitingNotify> waiting_;
    TXSQLSession* session_ = nullptr;
};
