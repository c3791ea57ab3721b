#pragma once
// The login window of the library: it finds and connects to the DataServer (the typed
// address first, then the addresses found by discovery, then waiting and trying again),
// checks every configuration the workstation knows ("CHECK"), compares the database
// versions with the program's schema and hands over to the upgrade window when the schema
// is newer, and finally opens the "login" session in which the program's login window
// checks the user. The workstation's settings live in the login configuration file.
//
// Connection phases: 0 start; 1 try the typed IP; 2 after discovery; 3 trying discovered
// addresses; 4 waiting (15 s after all failed, 2 s after a disconnection), then the typed
// IP again; 5 connected, waiting for the id and the configuration checks. The login panel's
// colour tells the state: maroon disconnected, yellow connected or checks pending, olive
// schema check pending, the button face when the inputs are enabled.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include "TFXDBUpdate.h"
#include "TXIPSeek.h"
#include "TXLoginFile.h"
#include "TXLoginForm.h"

class TFXMain;
class TXAppUser;
class TXDataClient;
class TXDBDataBaseStructure;
class TXSQLSession;
class TXStringGrid;
class TXTCPClientPack;

class TFXLogin : public TXLoginForm {
    Q_OBJECT
public:
    static constexpr int kClosedHeight = 130;
    static constexpr int kOpenHeight = 351;
    static constexpr int kWidth = 222;
    static inline const QString kDefaultIP = QStringLiteral("127.0.0.1");
    static inline const QString kDefaultPort = QStringLiteral("59504");

    // name: the configuration name that names the login file. The file lies in folder.
    TFXLogin(TFXMain& main, TXDataClient& dc, TXTCPClientPack& pack, TXAppUser& user,
             const QString& name, const QString& folder);
    ~TFXLogin() override;

    int phase() const { return phase_; }
    QString loginFilePath() const;
    TFXDBUpdate* upgradeForm() const { return upgrade_; }

    // --- Events passed on by the main window.
    void connected() override;
    void connectError(const QString& message) override;
    void disconnected() override;
    void idReceived() override;
    void authCheck(const QString& cfg, bool ok, int authLeft) override;
    void cfgVersion(const QString& cfg, const TXVersion& version) override;
    void lockResult(const QString& cfg, const QString& lockOrUnlock, bool success) override;
    void lockExclusive(const QString& cfg) override;
    void upgradeMessage(const QString& cfg, const QString& message) override;
    void upgradeBeginCompleted(const QString& cfg, bool updated) override;
    void upgradeEndCompleted(const QString& cfg, TXVersion& version) override;
    void upgradedVersion(const QString& cfg, bool ok) override;
    void recheckConfigurations() override;

    // Saves the login configuration file (previous copy kept as ".bkp").
    void saveLoginFile();

    // Widgets, named like their objects.
    QFrame* PLogin;
    QLabel* LUser;
    QLabel* LPassword;
    QLineEdit* EUser;
    QLineEdit* EPassword;
    QPushButton* BLogin;
    QPushButton* BConfiguration;
    QTabWidget* PCConfig;
    QLineEdit* EIPDS;
    QLineEdit* EPortDS;
    QCheckBox* EUseIPSeek;
    QLineEdit* EFTPHost;
    QLineEdit* EFTPUser;
    QLineEdit* EFTPPassword;
    QLineEdit* EFTPFileName;
    TXStringGrid* SGCFG;
    QPushButton* BAddCFG;
    QPushButton* BDeleteCFG;
    QLineEdit* ECFGPassword;
    QPushButton* BDBConfigLogin;

protected:
    // --- What the program's login window redefines.
    // The database is newer than the program: the template says so and ends the program.
    virtual void applicationOutdated();
    // Checks the user's code and password in the "login" session.
    virtual void ApplicationLogin();
    virtual QString sessionOP() const { return QStringLiteral("login"); }
    // Outcomes of the "login" session; the template handles the create error and ready.
    virtual void sessionOutcome(TXSQLSession& session);
    // Maps configuration names to schema components and asks their versions; answers
    // whether any was registered (the template registers none).
    virtual bool registerSchemas() { return false; }

    TFXMain& mainWindow() { return main_; }
    TXDataClient& dataClient() { return dc_; }
    TXAppUser& appUser() { return user_; }
    TXSQLSession* loginSession() const { return session_; }
    void registerSchema(const QString& cfg, TXDBDataBaseStructure* schema);
    // Enables the user inputs (user, password, BLogin, BConfiguration).
    void enableInputs();
    void disableInputs();
    // Marks the user logged in and closes the window.
    void logIn();
    void closeSession();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    enum class PanelState { Disconnected, Pending, SchemaCheck, Ready };

    void buildWidgets();
    void loadLoginFile();
    TXLoginFile fileFromFields() const;
    void addConfigurationRow(const QString& name, const QString& password);
    QString rowPassword(int row) const;
    void setRowPassword(int row, const QString& password);
    void setPanelState(PanelState state);
    void setLabelsColor(const QColor& color);
    void setStatusCaption(const QString& caption);
    void restoreCaption();

    void connectionStep();
    void activateAt(const QString& ip);
    int portValue() const;
    void discoveryFinished(bool success);
    void addressChanged();
    void sendChecks();
    void toggleConfiguration();
    void animateConfiguration();
    void loginClicked();
    void dbConfigLoginClicked();

    TFXMain& main_;
    TXDataClient& dc_;
    TXTCPClientPack& pack_;
    TXAppUser& user_;
    QString name_;
    QString folder_;
    QTimer timerActivate_;
    QTimer timerCFG_;
    TXIPSeek ipSeek_;
    int phase_ = 0;
    QStringList discovered_;
    int nextDiscovered_ = 0;
    QString loadedIP_;
    QString caption_;
    bool configurationOpen_ = false;
    bool shown_ = false;
    QMap<QString, TXDBDataBaseStructure*> schemas_;  // upper-cased configuration name
    TXSQLSession* session_ = nullptr;
    QPointer<TFXDBUpdate> upgrade_;
};
