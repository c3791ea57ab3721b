#pragma once
// The main-window template of the program: it owns the DataServer connection (DSClient), the
// data client (DC), the configuration (Configuration) and the schema component (DBase),
// hosts the working frames (OpenFrame and the list of open frames), hands the user over to
// the login window and back, reacts to the DataServer's notices and to a lost connection,
// and shuts down in order. The program's main window derives from it and supplies the
// page control for frames, the application user, the login and upgrade windows and the
// after-login hook.
//
// Start-up: first show -> (derived checks) -> create the application user -> deferred
// restartLogin -> deferred showLogin (the login window, modal) -> afterLogin.
#include <QButtonGroup>
#include <QGroupBox>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>
#include "TXAppUser.h"
#include "TXConfiguration.h"
#include "TXDBDataBaseStructure.h"
#include "TXDataClient.h"
#include "TXDataList.h"
#include "TXLoginForm.h"
#include "TXTCPClientPack.h"

class QTabWidget;
class TFXDBUpdate;
class TXFrameBase;
struct TXFrameClass;

class TFXMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultPort = 59504;

    explicit TFXMain(QWidget* parent = nullptr);
    ~TFXMain() override;

    // The program's main window, or nullptr.
    static TFXMain* instance();

    TXTCPClientPack& DSClient() { return *dsClient_; }
    TXDataClient& DC() { return *dc_; }
    TXConfiguration& Configuration() { return configuration_; }
    TXDBDataBaseStructure& DBase() { return dbase_; }
    // The hidden choice of how frames opened with mode 0 are hosted: " Abrir " with the
    // items "aba", "form", "painel", "default" (item 3 unless changed).
    QGroupBox* RG() const { return rg_; }
    int rgIndex() const;
    void setRGIndex(int index);

    TXAppUser* appUser() const { return user_.get(); }
    // The program is shutting down by its own decision: no more questions.
    bool closing() const { return closing_; }
    void setClosing(bool closing) { closing_ = closing; }
    // The login window while it is open.
    TXLoginForm* loginForm() const { return login_; }
    // The configuration name the login works with ("Default" when none is set).
    QString configurationName() const;

    // --- Frames. OpenFrame hosts a new frame of frameClass: mode 0 follows RG and the
    // frame's kind; 3 a tab of the page control (parent when it is one), 4 a floating form,
    // 5 inside parent, 6 a modal form. Answers the frame.
    TXFrameBase* OpenFrame(const TXFrameClass& frameClass, TXFrameBase* caller,
                           const TXDataList& parameters, QWidget* parent, int mode);
    void registerFrame(TXFrameBase* frame);
    void unregisterFrame(TXFrameBase* frame);
    int frameCount() const { return int(frames_.size()); }
    TXFrameBase* frame(int index) const { return frames_.at(size_t(index)); }

    // The upgrade window of the program; the login creates it when the database is older
    // than the schema script.
    virtual TFXDBUpdate* createUpgradeForm() = 0;

    // Logs out: every frame closes and the login window comes again.
    void logout() { restartLogin(); }
    // Ends the program: the closing flag is set; the login window closes when it is open
    // (and ends the program), else the application is told to quit.
    void terminate();
    // Posts the application's end (quit of the event loop).
    void terminateApplication();
    bool terminateRequested() const { return terminateRequested_; }

protected:
    // --- What the program's main window supplies.
    virtual void userChanged() {}
    virtual QTabWidget* framePageControl() { return nullptr; }
    virtual std::unique_ptr<TXAppUser> createAppUser();
    virtual void afterLogin() {}
    virtual TXLoginForm* createLoginForm() = 0;
    // Marks the user logged out, closes every frame and posts showLogin.
    virtual void restartLogin();
    // The DataServer has recorded (or failed to record) an upgraded version.
    virtual void upgradedVersion(const QString& cfg, bool ok, const TXVersion& version);

    // The first show: creates the application user and posts restartLogin.
    virtual void firstShow();
    void showEvent(QShowEvent* event) override;
    // Asks before closing open frames (unless closing), then closes them.
    void closeEvent(QCloseEvent* event) override;
    // The template's shut-down, run once: two seconds of event processing, the deferred
    // calls, the user, the worker threads. The derived window calls it before its own steps.
    void shutDown();

private:
    void wireEvents();
    void showLogin();
    void loginFinished();
    void connectionLost();
    void serverNotice(const QString& notice, TXData& body);
    // Sets the closing flag and closes the login window when it is open, else terminates.
    void closeLoginOrTerminate();
    // Settles the mode and creates the frame's container (pages: the page control of a tab).
    QWidget* hostFor(const TXFrameClass& frameClass, QWidget* parent, int& mode,
                     QTabWidget*& pages);

    std::unique_ptr<TXTCPClientPack> dsClient_;
    std::unique_ptr<TXDataClient> dc_;
    TXConfiguration configuration_;
    TXDBDataBaseStructure dbase_;
    QGroupBox* rg_ = nullptr;
    QButtonGroup* rgButtons_ = nullptr;
    std::vector<TXFrameBase*> frames_;
    QPointer<TXLoginForm> login_;
    std::unique_ptr<TXAppUser> user_;
    bool closing_ = false;
    bool shown_ = false;
    bool shutDown_ = false;
    bool terminateRequested_ = false;
};

// OpenFrame on the program's main window; nullptr when there is none.
TXFrameBase* OpenFrame(const TXFrameClass& frameClass, TXFrameBase* caller,
                       const TXDataList& parameters, QWidget* parent, int mode);
