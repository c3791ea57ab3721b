#pragma once
// A frame with a session component (OP "geral") for its remote SQL. The session opens once
// the frame is attached; its outcomes reach the overridable handlers below. WaitFor waits
// for one request while the event loop runs.
//
// The record checks used by field checks wait for their select the same way. Maps are pairs
// "left=right" separated by ";" (one name for both without "="): in keyMap and resultMap the
// left name is a data-entry field and the right one a table column; in keyFieldMap the left
// name is a table column and the right one a data-entry field. Values travel as parameters
// typed by the schema; failures are queued with ShowError for control.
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

    // The row of table whose keyMap columns hold the entry's values must exist (else
    // caption + " não existe"); its resultMap columns are copied into the entry's fields.
    bool XRecordMustExist(QWidget* control, TXDataEntry* entry, const QString& resultMap,
                          const QString& keyMap, const QString& table, const QString& caption);
    // No row of table may hold the entry's keyMap values (else caption + " já existe"),
    // except, while not inserting, the one row whose keyFieldMap columns are the entry's own
    // key: the record being edited keeps its value.
    bool XRecordCantExist(QWidget* control, TXDataEntry* entry, bool inserting,
                          const QString& keyMap, const QString& keyFieldMap, const QString& table,
                          const QString& caption);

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
    // Composes the check's select in the current statement, "select <columns> from <table>
    // where c=:c and ...", typing each key parameter; false after queuing the error.
    bool composeCheck(QWidget* control, TXDataEntry* entry, const QString& check,
                      const QString& columns, const QString& keyMap, const QString& table);

    std::unique_ptr<TXSQLSessionGUI> session_;
    Awaited awaited_;
};
