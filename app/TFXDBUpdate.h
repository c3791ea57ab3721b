#pragma once
// The database upgrade window: it runs the upgrade protocol for every configuration whose
// database is older than the program's schema script and shows one row per configuration.
// Configurations are locked one after another; once every lock is granted, each
// configuration is upgraded as soon as the DataServer grants exclusive access: the script
// goes with UPGRADEBEGIN, population step A fills new columns and fixed rows, UPGRADEEND
// finishes the structure, step B runs, the new version is recorded and the configuration
// is unlocked.
//
// A population step runs in one transaction of the window's session: the subclass sends
// its commands, the step ends when the subclass says it is done (or a command fails) and,
// unless it failed, is committed under "system-auto-commit". Steps are driven by the
// session's replies, never by waiting inside a reply, and run one at a time.
//
// The login creates the window and passes it the data client's upgrade events. Subclasses
// decide the two upgrade options and the population steps.
#include <QDialog>
#include <QString>
#include <deque>
#include <vector>
#include "TXSQLSessionGUI.h"
#include "TXVersion.h"

class QPushButton;
class TFXMain;
class TXDataClient;
class TXDBDataBaseStructure;
class TXSQL;
class TXStringGrid;

class TFXDBUpdate : public QDialog {
    Q_OBJECT
public:
    static inline const QString kCommitId = QStringLiteral("system-auto-commit");

    // One configuration row: the database's version, the script's and the schema component.
    struct TUpdateData {
        QString cfg;
        TXVersion oldVersion;
        TXVersion newVersion;
        TXDBDataBaseStructure* schema = nullptr;
        bool lockGranted = false;
    };

    TFXDBUpdate(TXDataClient& dc, TFXMain& main);
    ~TFXDBUpdate() override;

    // --- The protocol, called by the login.
    void AddConfiguration(const QString& cfg, const TXVersion& oldVersion,
                          TXDBDataBaseStructure* schema, const TXVersion& newVersion);
    void LockResult(const QString& cfg, const QString& lockOrUnlock, bool success);
    void LockExclusive(const QString& cfg);
    void UpgradeMessage(const QString& cfg, const QString& message);
    void UpgradeBeginCompleted(const QString& cfg, bool updated);
    // Runs step B. The data client needs the version to record before this returns, so a
    // subclass fills it only when step B succeeded at once (stepBSucceeded()); step B
    // therefore sends no commands, and only one configuration is upgraded at a time.
    virtual void UpgradeEndCompleted(const QString& cfg, TXVersion& version);
    void UpgradedVersion(const QString& cfg, bool ok);

    int rowCount() const { return int(rows_.size()); }
    QString rowStatus(int row) const;
    bool allDone() const { return allDone_; }
    TXStringGrid* grid() const { return sgUpdate_; }
    QPushButton* okButton() const { return bOk_; }

protected:
    // The two upgrade options sent with UPGRADEBEGIN.
    virtual void DecideOptions(const TXVersion& oldVersion, const TXVersion& newVersion,
                               bool& firstOption, bool& secondOption) = 0;
    // A command or select of the running step completed (sql: the select's statement, or
    // nullptr). Marks the commit done for "system-auto-commit".
    virtual void SessionEvent(const QString& requestId, TXSQL* sql);
    // The population steps; the base has nothing to populate and is done at once.
    virtual void PopulateA(const TXVersion& oldVersion, const TXVersion& newVersion);
    virtual void PopulateB(const TXVersion& oldVersion, const TXVersion& newVersion);

    TXSQLSessionGUI& Session() { return session_; }
    TFXMain& mainWindow() { return main_; }
    // The subclass marks the running step finished.
    void setStepDone() { stepDone_ = true; }
    // Step B of the last UpgradeEndCompleted has finished and was committed.
    bool stepBSucceeded() const { return stepBSucceeded_; }
    const TUpdateData* rowData(const QString& cfg) const;

    void closeEvent(QCloseEvent* event) override;

private:
    enum class Step { A, B };
    struct PendingStep {
        int row;
        Step step;
    };

    // The row of cfg (without regard to case), or -1.
    int findRow(const QString& cfg) const;
    // The row of cfg; without one, the error box "Resposta inesperada a <what>: cfg", the
    // closing flag and the program's end, and -1.
    int requireRow(const QString& cfg, const QString& what);
    void setStatus(int row, const QString& status);
    // Asks for the row's lock; a request that cannot be sent is shown.
    void lockRow(int row);
    void startUpgrade(int row);
    void checkCompletion();
    void fail(const QString& message);

    // Population steps: queued, started once the session is ready and nothing else runs.
    void queueStep(int row, Step step);
    void startNextStep();
    void advanceStep();
    void stepFinished(bool ok);
    void sessionFailed(const QString& message);

    TXDataClient& dc_;
    TFXMain& main_;
    TXSQLSessionGUI session_;
    TXStringGrid* sgUpdate_ = nullptr;
    QPushButton* bOk_ = nullptr;
    std::vector<TUpdateData> rows_;
    int grantedLocks_ = 0;
    std::deque<PendingStep> pendingSteps_;
    bool stepRunning_ = false;
    PendingStep runningStep_{-1, Step::A};
    bool stepDone_ = false;
    bool stepError_ = false;
    bool commitSent_ = false;
    bool commitDone_ = false;
    bool stepBSucceeded_ = false;
    bool allDone_ = false;
};
