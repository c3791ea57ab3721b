#pragma once
// The program's main window: the menus of the working screens (shown by the user's "MEN"
// rights), the favourites bar, the status bar, the last-run clock check, the schema-version
// guard and the hand-off to the self-update at exit. Everything of the connection, the
// login and the frames comes from the template TFXMain.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <memory>
#include <vector>
#include "TFXMain.h"
#include "TXSQLSessionGUI.h"

class TAppUser;

class TFMain : public TFXMain {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Gerenciamento de Zovozavaziz");
    static inline const QString kApplicationVersion = QStringLiteral("1.0.59");
    static inline const QString kConfigurationName = QStringLiteral("ZOVOZAVAZIZ");
    static constexpr int kFavouriteCount = 52;
    static constexpr int kPanelWidth = 125;

    // Update modes set by the self-update: nothing, start the program again, run the installer.
    enum UpdateMode { NoUpdate = 0, RestartProgram = 1, RunInstaller = 2 };

    // folder: where the login file and the last-run file lie (the program's folder).
    explicit TFMain(const QString& folder, QWidget* parent = nullptr);
    ~TFMain() override;

    const QString& folder() const { return folder_; }
    TAppUser* user() const;

    // --- Favourites.
    QPushButton* favouriteButton(int number) const;  // 1 .. kFavouriteCount
    QAction* favouriteAction(int number) const;
    void setFavourite(int number, QAction* action);
    // The popup's operations on the button number (then the favourites are saved).
    void favouriteEmpty(int number);
    void favouriteInsert(int number);
    void favouriteDelete(int number);
    void favouriteAssign(int number, QAction* action);
    // Stores the favourites when they changed; needs the main window's session.
    void saveFavourites();
    QMenu* favouritesPopup() const { return pmFavoritos_; }

    // --- Actions and menus.
    QAction* action(const QString& name) const;  // ALMain, without regard to case
    const std::vector<QAction*>& actions() const { return alMain_; }
    QStatusBar* statusBarWidget() const { return sBar_; }
    QString statusText(int panel) const;
    bool favouritesPanelOpen() const { return panelOpen_; }
    void setFavouritesPanelOpen(bool open);
    TXSQLSessionGUI* session() const { return session_.get(); }
    bool clockCheckPassed() const { return clockPassed_; }
    void setUpdateMode(UpdateMode mode) { updateMode_ = mode; }

    TFXDBUpdate* createUpgradeForm() override;

protected:
    void userChanged() override;
    QTabWidget* framePageControl() override { return pcMain_; }
    std::unique_ptr<TXAppUser> createAppUser() override;
    void afterLogin() override;
    TXLoginForm* createLoginForm() override;
    void restartLogin() override;
    void upgradedVersion(const QString& cfg, bool ok, const TXVersion& version) override;
    void firstShow() override;

private:
    void buildPanel();
    void buildMenus();
    void addAction(QMenu* menu, const QString& name, const QString& caption,
                   const QString& itemCaption, const QString& frameClass);
    void openFrameClass(const QString& frameClass, const TXDataList& parameters, int mode);
    void changePassword();
    void applyRights();
    void resetFavourites();
    void loadFavourites();
    std::vector<QString> favouriteNames() const;
    void rebuildPopupMenu();
    static void copyMenu(const QMenu& from, QMenu& to, const std::function<void(QAction*)>& onPick);
    // Clock check against the last-run file; false when the user says the clock is wrong.
    bool checkClock();
    QString lastRunPath() const;

    QString folder_;
    QFrame* pMain_ = nullptr;
    QPushButton* bpMain_ = nullptr;
    QWidget* pMainInternal_ = nullptr;
    std::vector<QPushButton*> favouriteButtons_;
    std::vector<QAction*> favouriteActions_;
    QTabWidget* pcMain_ = nullptr;
    QStatusBar* sBar_ = nullptr;
    std::vector<QLabel*> statusPanels_;
    std::vector<QAction*> alMain_;
    QMenu* pmFavoritos_ = nullptr;
    int popupTarget_ = 0;
    std::unique_ptr<TXSQLSessionGUI> session_;
    bool panelOpen_ = true;
    bool clockPassed_ = false;
    UpdateMode updateMode_ = NoUpdate;
};
