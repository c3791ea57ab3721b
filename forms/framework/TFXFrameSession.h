#pragma once
// A frame with a session component (OP "geral") for its remote SQL. The session opens once
// the frame is attached; its outcomes reach the overridable handlers below. WaitFor waits
// for one request while the event loop runs.
#include <memory>
#include "TFXFrame.h"
#include "TXSQLSessionGUI.h"

class TFXFrameSession : public TFXFrame {
    Q_OBJECT
public:
    explicit TFXFrameSession(QWidget* parent = nullptr);
    ~TFXFrameSession() override;

    TXSQLSessionGUI& Session() { return *session_; }

    // Waits until the request id completes (true, *sql set to its statement) or fails or the
    // seconds pass (0 or less: no limit); false after an error or a warning box.
    bool WaitFor(const QString& id, int seconds, TXSQL** sql = nullptr);

protected:
    void attached() override;
    virtual void sessionReady() {}
    virtual void sessionCommand(const QString& /*id*/) {}
    virtual void sessionSelect(const QString& /*id*/, TXSQL* /*sql*/) {}
    virtual void sessionSQLError(const QString& /*id*/, const QString& /*error*/) {}
    virtual void sessionFetchStruct(const QString& /*id*/, TXSQL* /*sql*/, int /*count*/,
                                    bool& /*abort*/) {}
    virtual void sessionFetch(const QString& /*id*/, TXSQL* /*sql*/, int /*start*/, int /*count*/) {
    }
    virtual void sessionSequence(const QString& /*id*/, const QString& /*table*/,
                                 const QString& /*field*/, qint64 /*value*/) {}
    virtual void sessionSequenceError(const QString& /*id*/, const QString& /*table*/,
                                      const QString& /*field*/, const QString& /*error*/) {}

private:
    struct Awaited {
        QString id;
        bool completed = false;
        bool failed = false;
        QString error;
    };
    void settle(const QString& id, bool failed, const QString& error);

    std::unique_ptr<TXSQLSessionGUI> session_;
    Awaited awaited_;
};
