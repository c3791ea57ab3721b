/*
 * Implements the main-window template. The constructor links the DataServer client pack to the
 * data client, loads the schema and builds the hidden hosting choice. wireEvents then sends each
 * client callback either to the open login window or to the window's own handlers. The first show
 * creates the application user and, through calls posted on TXMainExec, runs restartLogin, then
 * showLogin and, after a successful login, afterLogin. Frames enter frames_ themselves, OpenFrame
 * picks their host through hostFor, and closing or shutDown empties the list from the back while
 * closing_ and terminateRequested_ keep posted steps from bringing the login back.
 */
#include "TFXMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include "ErrMessages.h"
#include "TXData.h"
#include "TXFrameBase.h"
#include "TXFrameClass.h"
#include "TXLoginForm.h"
#include "TXMainExec.h"
#include "TXThreadManager.h"
#include "XMessageSink.h"
#include "ZovozavazizSchema.h"

namespace {
// The window that TFXMain::instance and the free OpenFrame answer; the last constructed window
// replaces it, and the destructor clears it only while it still points at that window.
TFXMain* theMainWindow = nullptr;
// How long the shut-down keeps serving events so that late replies and posted calls land.
constexpr int kShutDownDrainMs = 2000;
}  // namespace

TFXMain::TFXMain(QWidget* parent)
    : QMainWindow(parent),
      dsClient_(std::make_unique<TXTCPClientPack>()),
      dc_(std::make_unique<TXDataClient>()) {
    theMainWindow = this;
    setObjectName(QStringLiteral("FXMain"));
    dsClient_->setPort(kDefaultPort);
    // The data client sends through this client pack; the destructor clears the link again.
    dc_->setTCPClientPack(dsClient_.get());
    ZovozavazizSchema::load(dbase_);

    rg_ = new QGroupBox(QStringLiteral(" Abrir "), this);
    rg_->setObjectName(QStringLiteral("RG"));
    rgButtons_ = new QButtonGroup(rg_);
    auto* rgLayout = new QVBoxLayout(rg_);
    // The item positions become the button ids 0 to 3, which rgIndex answers and hostFor maps to a
    // mode.
    const QStringList items{QStringLiteral("aba"), QStringLiteral("form"), QStringLiteral("painel"),
                            QStringLiteral("default")};
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], rg_);
        rgButtons_->addButton(button, i);
        rgLayout->addWidget(button);
    }
    // Item 3 maps to mode 0 in hostFor, so by default the frame's kind decides the hosting.
    setRGIndex(3);
    rg_->hide();
    wireEvents();
}

TFXMain::~TFXMain() {
    // Runs the template's shut-down unless the derived window already did; the shutDown_ flag
    // makes a second call return at once.
    shutDown();
    // A login window still alive here is deleted directly; QPointer has made login_ null if it was
    // already destroyed.
    if (login_) delete login_.data();
    dc_->setTCPClientPack(nullptr);
    if (theMainWindow == this) theMainWindow = nullptr;
}

TFXMain* TFXMain::instance() {
    return theMainWindow;
}

int TFXMain::rgIndex() const {
    return rgButtons_->checkedId();
}

void TFXMain::setRGIndex(int index) {
    // An index without a button leaves the current choice unchanged.
    if (QAbstractButton* button = rgButtons_->button(index)) button->setChecked(true);
}

QString TFXMain::configurationName() const {
    const QString name = configuration_.Application();
    return name.isEmpty() ? QStringLiteral("Default") : name;
}

std::unique_ptr<TXAppUser> TFXMain::createAppUser() {
    return std::make_unique<TXAppUser>();
}

void TFXMain::wireEvents() {
    // Connection and data-client events reach the login window only while it is open and are
    // dropped otherwise, except a disconnect, which then counts as a lost connection.
    dsClient_->OnConnect = [this](TXCustomTCPClient*) {
        if (login_) login_->connected();
    };
    dsClient_->OnConnectError = [this](TXCustomTCPClient*, const QString& message) {
        if (login_) login_->connectError(message);
    };
    dsClient_->OnDisconnect = [this](TXCustomTCPClient*) {
        if (login_)
            login_->disconnected();
        else
            connectionLost();
    };
    dsClient_->OnIDReceived = [this](TXTCPClientPack*) {
        if (login_) login_->idReceived();
    };
    dc_->OnAuthCheck = [this](TXDataClient*, const QString& cfg, bool ok, int authLeft) {
        if (login_) login_->authCheck(cfg, ok, authLeft);
    };
    dc_->OnCFGVersion = [this](TXDataClient*, const QString& cfg, const TXVersion& version) {
        if (login_) login_->cfgVersion(cfg, version);
    };
    dc_->OnLockResult = [this](TXDataClient*, const QString& cfg, const QString& lu, bool success) {
        if (login_) login_->lockResult(cfg, lu, success);
    };
    dc_->OnLockExclusive = [this](TXDataClient*, const QString& cfg) {
        if (login_) login_->lockExclusive(cfg);
    };
    dc_->OnUpgradeMsg = [this](TXDataClient*, const QString& cfg, const QString& message) {
        if (login_) login_->upgradeMessage(cfg, message);
    };
    dc_->OnUpgradeBeginCompleted = [this](TXDataClient*, const QString& cfg, bool updated) {
        if (login_) login_->upgradeBeginCompleted(cfg, updated);
    };
    dc_->OnUpgradeEndCompleted = [this](TXDataClient*, const QString& cfg, TXVersion& version) {
        if (login_) login_->upgradeEndCompleted(cfg, version);
    };
    // Goes through the virtual upgradedVersion so a derived window can handle it even when no
    // login window is open.
    dc_->OnUpgradedVersion = [this](TXDataClient*, const QString& cfg, bool ok,
                                    const TXVersion& version) {
        upgradedVersion(cfg, ok, version);
    };
    dc_->OnLogout = [this](TXDataClient*) {
        // A logout with no login window open restarts the login; the restart is posted so it runs
        // after the data client's handler has returned.
        if (!login_) TXMainExec::instance().post(this, [this] { restartLogin(); });
    };
    dc_->OnErrorMessage = [this](TXDataClient*, const QString& notice, TXData& body) {
        serverNotice(notice, body);
    };
}

void TFXMain::upgradedVersion(const QString& cfg, bool ok, const TXVersion& /*version*/) {
    if (login_) login_->upgradedVersion(cfg, ok);
}

void TFXMain::connectionLost() {
    XMessageSink::error(QStringLiteral("Conexão perdida"));
    // While the program is ending, a lost connection only reports the error and does not bring the
    // login back.
    if (!closing_ && !terminateRequested_)
        TXMainExec::instance().post(this, [this] { restartLogin(); });
}

void TFXMain::serverNotice(const QString& notice, TXData& body) {
    // Notices that match none of the branches are ignored.
    if (notice == ErrMessages::kMustBeAdm) {
        XMessageSink::error(
            QStringLiteral("Erro crítico no sistema:\r\nUsuário não logado como ADM"));
    } else if (notice == ErrMessages::kMustBeLogged) {
        XMessageSink::error(
            QStringLiteral("Erro crítico no sistema:\r\nUsuário não logado na configuração ") +
            body.getString());
    } else if (notice == ErrMessages::kUpgrade) {
        const auto args = ErrMessages::CfgText::read(body);
        XMessageSink::error(QStringLiteral("Erro crítico de atualização do sistema:\r\nCFG:") +
                            args.cfg + QLatin1Char(' ') + args.text);
        // Upgrade and configuration-opening errors end the login, or the program when no login
        // window is open.
        closeLoginOrTerminate();
    } else if (notice == ErrMessages::kCfgOpening) {
        // Deferred; login_ is checked again when the call runs because the login window may have
        // closed in between.
        TXMainExec::instance().post(
            this,
            [this] {
                if (login_) login_->recheckConfigurations();
            },
            1000);
    } else if (notice == ErrMessages::kCfgError) {
        const auto args = ErrMessages::CfgText::read(body);
        XMessageSink::error(QStringLiteral("Erro crítico de abertura da configuração ") + args.cfg +
                            QStringLiteral("\r\nErro:") + args.text);
        closeLoginOrTerminate();
    } else if (notice == ErrMessages::kUnknownSemaphore) {
        const auto args = ErrMessages::CfgText::read(body);
        XMessageSink::error(QStringLiteral("semáforo desconhecido ") + args.cfg + QLatin1Char('.') +
                            args.text);
    }
}

void TFXMain::closeLoginOrTerminate() {
    // Set before closing, so the hook posted by loginFinished and any later showLogin see it and
    // neither afterLogin nor a new login window follows.
    closing_ = true;
    if (login_)
        login_->close();
    else
        terminateApplication();
}

void TFXMain::terminate() {
    closeLoginOrTerminate();
}

void TFXMain::terminateApplication() {
    terminateRequested_ = true;
    // The quit is posted, not called, so the handler that asked for it returns before the event
    // loop stops.
    TXMainExec::instance().post([] { QCoreApplication::quit(); });
}

// --- Start-up and login

void TFXMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent runs on every show; only the first one starts the login.
    if (shown_) return;
    shown_ = true;
    firstShow();
}

void TFXMain::firstShow() {
    user_ = createAppUser();
    user_->OnChange = [this](TXAppUser*) { userChanged(); };
    // Posted so the login starts after the show has been handled.
    TXMainExec::instance().post(this, [this] { restartLogin(); });
}

void TFXMain::restartLogin() {
    // Each closeFrame takes its frame out of frames_ through unregisterFrame, so closing from the
    // back empties the list; the login window itself is posted rather than shown inside this call.
    if (user_) user_->setLogged(false);
    while (!frames_.empty()) frames_.back()->closeFrame(true);
    TXMainExec::instance().post(this, [this] { showLogin(); });
}

void TFXMain::showLogin() {
    // Does nothing while a login window exists or the program is ending, so repeated posts open at
    // most one login window.
    if (login_ || closing_ || terminateRequested_) return;
    login_ = createLoginForm();
    connect(login_, &QDialog::finished, this, &TFXMain::loginFinished);
    // open() shows the dialog modal without blocking; its finished signal leads to loginFinished.
    login_->open();
}

void TFXMain::loginFinished() {
    // The dialog is freed later and login_ cleared now, so from here on client events no longer
    // reach it.
    TXMainExec::instance().freeLater(login_);
    login_ = nullptr;
    // The login ends inside its session's reply; the hook runs after that handler returned.
    TXMainExec::instance().post(this, [this] {
        if (user_ && user_->isLogged() && !closing_ && !terminateRequested_) afterLogin();
    });
}

// --- Frames

void TFXMain::registerFrame(TXFrameBase* frame) {
    // A frame already listed is not added a second time.
    if (std::find(frames_.begin(), frames_.end(), frame) == frames_.end()) frames_.push_back(frame);
}

void TFXMain::unregisterFrame(TXFrameBase* frame) {
    // Removes every occurrence; a frame not in the list leaves it unchanged.
    frames_.erase(std::remove(frames_.begin(), frames_.end(), frame), frames_.end());
}

QWidget* TFXMain::hostFor(const TXFrameClass& frameClass, QWidget* parent, int& mode,
                          QTabWidget*& pages) {
    // Mode 0 takes the RG choice first: item 0 gives 3, item 1 gives 4, item 2 gives 5 and item 3
    // keeps 0; with no checked button (-1) it stays 0.
    if (mode == 0) {
        static constexpr int kModeOfRG[] = {3, 4, 5, 0};
        const int index = rgIndex();
        if (index >= 0 && index < 4) mode = kModeOfRG[index];
    }
    // Hosting inside a parent needs one, so without it the frame's kind decides.
    if (mode == 5 && !parent) mode = 0;
    if (mode == 0) {
        // Selection frames become 3 through 1, plain frames 3 directly, and record-editing frames
        // through 2 become 5 with a parent and 3 without; for example a record-editing frame with
        // mode 0, no parent and RG item 3 goes 0, 2, 3 and opens as a tab.
        switch (frameClass.kind) {
            case TXFrameBase::Kind::Selection:
                mode = 1;
                break;
            case TXFrameBase::Kind::RecordEditing:
                mode = 2;
                break;
            case TXFrameBase::Kind::Plain:
                mode = 3;
                break;
        }
    }
    if (mode == 1) mode = 3;
    if (mode == 2) mode = parent ? 5 : 3;

    pages = nullptr;
    // The tab goes into parent when it is a page control, else into the derived window's page
    // control; with neither it falls back to a floating form.
    if (mode == 3) {
        pages = qobject_cast<QTabWidget*>(parent);
        if (!pages) pages = framePageControl();
        if (!pages) mode = 4;
    }
    if (mode == 3) {
        // The tab page gets a layout without margins so OpenFrame can add the frame to it, and
        // becomes the current tab.
        auto* sheet = new QWidget;
        sheet->setLayout(new QVBoxLayout);
        sheet->layout()->setContentsMargins(0, 0, 0, 0);
        pages->setCurrentIndex(pages->addTab(sheet, QString()));
        return sheet;
    }
    if (mode == 4 || mode == 6) {
        // Floating and modal forms are top-level windows of their own, deleted when closed; their
        // 2-pixel margins match the 4 pixels OpenFrame adds to the frame's size hint.
        auto* form = new QWidget(this, Qt::Window | Qt::WindowStaysOnTopHint);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setLayout(new QVBoxLayout);
        form->layout()->setContentsMargins(2, 2, 2, 2);
        if (mode == 6) form->setWindowModality(Qt::ApplicationModal);
        return form;
    }
    // Every mode other than 3, 4 and 6 ends here, and the frame goes into parent, which may have
    // no layout.
    return parent;  // mode 5
}

TXFrameBase* TFXMain::OpenFrame(const TXFrameClass& frameClass, TXFrameBase* caller,
                                const TXDataList& parameters, QWidget* parent, int mode) {
    QTabWidget* pages = nullptr;
    QWidget* host = hostFor(frameClass, parent, mode, pages);
    // The frame is created inside its host and only afterwards gets its caller and parameters.
    TXFrameBase* frame = frameClass.create(host);
    frame->setCaller(caller);
    frame->parameters() = parameters;
    // A tab page or form made for the frame is owned and goes with it in closeFrame; a parent's
    // area (mode 5) is not.
    frame->setContainer(host, mode != 5);
    if (host && host->layout()) host->layout()->addWidget(frame);
    const QString caption = frame->frameCaption();
    if (mode == 3) {
        // The caption exists only once the frame does, so the tab added without text in hostFor is
        // named now.
        pages->setTabText(pages->indexOf(host), caption);
    } else if (mode == 4 || mode == 6) {
        host->setWindowTitle(caption);
        host->resize(frame->sizeHint() + QSize(4, 4));
        // Centres the form over the main window.
        host->move(geometry().center() - host->rect().center());
        host->show();
    }
    frame->show();
    return frame;
}

TXFrameBase* OpenFrame(const TXFrameClass& frameClass, TXFrameBase* caller,
                       const TXDataList& parameters, QWidget* parent, int mode) {
    TFXMain* main = TFXMain::instance();
    return main ? main->OpenFrame(frameClass, caller, parameters, parent, mode) : nullptr;
}

// --- Closing

void TFXMain::closeEvent(QCloseEvent* event) {
    // The question comes only when frames are open and the program is not already closing;
    // answering No leaves the window and every frame open.
    if (!frames_.empty() && !closing_ &&
        !XMessageSink::confirm(
            QStringLiteral("Isto fechará todas as telas abertas.\r\nConfirma?"))) {
        event->ignore();
        return;
    }
    while (!frames_.empty()) frames_.back()->closeFrame(true);
    closing_ = true;
    event->accept();
}

void TFXMain::shutDown() {
    // Runs once; the destructor calls it again after the derived window has.
    if (shutDown_) return;
    shutDown_ = true;
    closing_ = true;
    // Keeps handling events for kShutDownDrainMs, sleeping 1 ms between rounds, however little
    // arrives.
    const QDeadlineTimer deadline(kShutDownDrainMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    // Frames hold sessions of the data client, so they go before it.
    while (!frames_.empty()) frames_.back()->closeFrame(true);
    // Handles what is still queued on TXMainExec, such as the frees closeFrame posted, before the
    // user and the worker threads go.
    TXMainExec::instance().drain();
    user_.reset();
    TXThreadManager::instance().waitForAll();
    // Each closeFrame already removed its frame; this only leaves the list surely empty.
    frames_.clear();
}
