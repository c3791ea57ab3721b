/*
 * Takes the generic login window from start to login: finding the data server, checking each
 * database configuration and its schema version, then opening a login session. A single-shot timer
 * runs connectionStep, a small state machine over phase_ that tries the typed address, then IP
 * discovery, then each discovered address, and waits before starting again. Once connected, the
 * configuration rows are checked; after the last answer a subclass registers its schemas, and
 * cfgVersion compares versions and may open an upgrade form. The login button creates a session
 * whose ready state hands over to the subclass's ApplicationLogin.
 */
#include "TFXLogin.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "TFXDBUpdate.h"
#include "TFXMain.h"
#include "TXAppUser.h"
#include "TXDBDataBaseStructure.h"
#include "TXDataClient.h"
#include "TXMainExec.h"
#include "TXSQLSession.h"
#include "TXStringGrid.h"
#include "TXTCPClientPack.h"
#include "XCommandLine.h"
#include "XException.h"
#include "XIPv4.h"
#include "XInstallSettings.h"
#include "XMessageSink.h"

namespace {
const QString kCfgColumn = QStringLiteral("cfg");
const QString kLoggedColumn = QStringLiteral("logged");
// Delay before the first connection attempt after the window is built.
constexpr int kFirstAttemptMs = 100;
// Wait after the typed address and every discovered address have failed.
constexpr int kRetryAfterFailureMs = 15000;
// Wait before reconnecting after a working connection is lost.
constexpr int kRetryAfterDisconnectMs = 2000;
// Pixels the window grows or shrinks on each animation tick.
constexpr int kAnimationStep = 10;

// Upper-case input as it is typed, keeping the cursor where it was.
void forceUpperCase(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        // Text that is already upper case is left alone; setText called from code does not emit
        // textEdited again, so there is no loop.
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        // setText moves the cursor to the end, so the earlier position is put back.
        edit->setCursorPosition(cursor);
    });
}

QLineEdit* passwordEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));  // "#"
    return edit;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without auto-default, Enter in an edit field presses no button; the returnPressed
    // connections decide what Enter does.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TFXLogin::TFXLogin(TFXMain& main, TXDataClient& dc, TXTCPClientPack& pack, TXAppUser& user,
                   const QString& name, const QString& folder)
    : TXLoginForm(&main),
      main_(main),
      dc_(dc),
      pack_(pack),
      user_(user),
      name_(name),
      folder_(folder) {
    setObjectName(QStringLiteral("FXLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    buildWidgets();
    // The window starts at its closed height; animateConfiguration later changes only the height.
    setFixedSize(kWidth, kClosedHeight);

    // Single shot: each step decides for itself whether and when the next attempt runs.
    timerActivate_.setSingleShot(true);
    connect(&timerActivate_, &QTimer::timeout, this, &TFXLogin::connectionStep);
    // A 1 ms interval makes the open and close animation advance one step per timer event.
    timerCFG_.setInterval(1);
    connect(&timerCFG_, &QTimer::timeout, this, &TFXLogin::animateConfiguration);
    // The discovery callback resumes the state machine with the addresses that were found.
    ipSeek_.OnIPSeek = [this](TXIPSeek*, bool success) { discoveryFinished(success); };

    PCConfig->setCurrentIndex(0);
    // Inputs stay disabled until the configurations have been checked; the first attempt starts
    // shortly afterwards.
    setPanelState(PanelState::Disconnected);
    disableInputs();
    timerActivate_.start(kFirstAttemptMs);
}

TFXLogin::~TFXLogin() {
    // The session is released before the window goes away.
    closeSession();
    delete upgrade_.data();
}

void TFXLogin::buildWidgets() {
    PLogin = new QFrame(this);
    PLogin->setObjectName(QStringLiteral("PLogin"));
    PLogin->setAutoFillBackground(true);
    LUser = new QLabel(QStringLiteral("Usuário"), PLogin);
    LPassword = new QLabel(QStringLiteral("Senha"), PLogin);
    EUser = lineEdit(PLogin, QStringLiteral("EUser"));
    // Code and password are limited to 15 and 20 characters and are upper-cased as they are typed,
    // so a stored password must decode to upper case to match in a subclass.
    EUser->setMaxLength(15);
    forceUpperCase(EUser);
    EPassword = passwordEdit(PLogin, QStringLiteral("EPassword"));
    EPassword->setMaxLength(20);
    forceUpperCase(EPassword);
    BLogin = button(PLogin, QStringLiteral("BLogin"), QStringLiteral("Login"));
    auto* loginLayout = new QGridLayout(PLogin);
    loginLayout->setContentsMargins(6, 4, 6, 4);
    loginLayout->addWidget(LUser, 0, 0);
    loginLayout->addWidget(EUser, 0, 1);
    loginLayout->addWidget(LPassword, 1, 0);
    loginLayout->addWidget(EPassword, 1, 1);
    loginLayout->addWidget(BLogin, 2, 1, Qt::AlignRight);

    BConfiguration =
        button(this, QStringLiteral("BConfiguration"), QStringLiteral("Abrir configurações"));

    PCConfig = new QTabWidget(this);
    PCConfig->setObjectName(QStringLiteral("PCConfig"));
    auto* dsPage = new QWidget;
    dsPage->setObjectName(QStringLiteral("TSDataServer"));
    EIPDS = lineEdit(dsPage, QStringLiteral("EIPDS"), kDefaultIP);
    EPortDS = lineEdit(dsPage, QStringLiteral("EPortDS"), kDefaultPort);
    EUseIPSeek = new QCheckBox(QStringLiteral("Utilizar busca de IP"), dsPage);
    EUseIPSeek->setObjectName(QStringLiteral("EUseIPSeek"));
    EUseIPSeek->setChecked(true);
    EFTPHost = lineEdit(dsPage, QStringLiteral("EFTPHost"));
    EFTPUser = lineEdit(dsPage, QStringLiteral("EFTPUser"));
    EFTPPassword = passwordEdit(dsPage, QStringLiteral("EFTPPassword"));
    EFTPFileName = lineEdit(dsPage, QStringLiteral("EFTPFileName"));
    auto* dsLayout = new QFormLayout(dsPage);
    dsLayout->setContentsMargins(4, 2, 4, 2);
    dsLayout->setVerticalSpacing(1);
    dsLayout->addRow(QStringLiteral("IP"), EIPDS);
    dsLayout->addRow(QStringLiteral("Porta"), EPortDS);
    dsLayout->addRow(EUseIPSeek);
    dsLayout->addRow(QStringLiteral("Host"), EFTPHost);
    dsLayout->addRow(QStringLiteral("Usuário"), EFTPUser);
    dsLayout->addRow(QStringLiteral("Password"), EFTPPassword);
    dsLayout->addRow(QStringLiteral("Arquivo"), EFTPFileName);
    PCConfig->addTab(dsPage, QStringLiteral("DataServer"));

    auto* cfgPage = new QWidget;
    cfgPage->setObjectName(QStringLiteral("TSDBConfig"));
    SGCFG = new TXStringGrid(cfgPage);
    SGCFG->setObjectName(QStringLiteral("SGCFG"));
    SGCFG->setColName({kCfgColumn, kLoggedColumn});
    SGCFG->setColTitle({QStringLiteral("CFG;50"), QStringLiteral(";20")});
    SGCFG->verticalHeader()->hide();
    SGCFG->setRowCount(0);
    BAddCFG = button(cfgPage, QStringLiteral("BAddCFG"), QStringLiteral("+"));
    BDeleteCFG = button(cfgPage, QStringLiteral("BDeleteCFG"), QStringLiteral("-"));
    ECFGPassword = passwordEdit(cfgPage, QStringLiteral("ECFGPassword"));
    forceUpperCase(ECFGPassword);
    BDBConfigLogin = button(cfgPage, QStringLiteral("BDBConfigLogin"), QStringLiteral("Login"));
    auto* cfgLayout = new QGridLayout(cfgPage);
    cfgLayout->setContentsMargins(4, 2, 4, 2);
    cfgLayout->addWidget(SGCFG, 0, 0, 4, 1);
    cfgLayout->addWidget(BAddCFG, 0, 1);
    cfgLayout->addWidget(BDeleteCFG, 1, 1);
    cfgLayout->addWidget(new QLabel(QStringLiteral("Senha"), cfgPage), 2, 1);
    cfgLayout->addWidget(ECFGPassword, 3, 1);
    cfgLayout->addWidget(BDBConfigLogin, 4, 1);
    PCConfig->addTab(cfgPage, QStringLiteral("DB Config"));
    // The DB Config tab is usable only when the command line has a "config" parameter.
    PCConfig->setTabEnabled(1, XCommandLine::parameterIndex(QStringLiteral("config")) > 0);
    // The whole configuration area stays disabled until toggleConfiguration opens it.
    PCConfig->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(PLogin);
    layout->addWidget(BConfiguration);
    layout->addWidget(PCConfig, 1);

    connect(EUser, &QLineEdit::returnPressed, EPassword, qOverload<>(&QWidget::setFocus));
    // Enter in the password field logs in only while the login button is enabled.
    connect(EPassword, &QLineEdit::returnPressed, this, [this] {
        if (BLogin->isEnabled()) BLogin->click();
    });
    connect(BLogin, &QPushButton::clicked, this, &TFXLogin::loginClicked);
    connect(BConfiguration, &QPushButton::clicked, this, &TFXLogin::toggleConfiguration);
    connect(BDBConfigLogin, &QPushButton::clicked, this, &TFXLogin::dbConfigLoginClicked);
    connect(EIPDS, &QLineEdit::textEdited, this, &TFXLogin::addressChanged);
    connect(EPortDS, &QLineEdit::textEdited, this, &TFXLogin::addressChanged);
    connect(BAddCFG, &QPushButton::clicked, this,
            [this] { addConfigurationRow(QString(), QString()); });
    connect(BDeleteCFG, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is selected, and then nothing is removed.
        if (SGCFG->currentRow() >= 0) SGCFG->removeRow(SGCFG->currentRow());
    });
    // Selecting a row shows that row's password, so the single password field always edits the
    // current row.
    connect(SGCFG, &QTableWidget::currentCellChanged, this,
            [this](int row) { ECFGPassword->setText(rowPassword(row)); });
    // setRowPassword ignores row -1, so typing with no row selected stores nothing.
    connect(ECFGPassword, &QLineEdit::textEdited, this,
            [this] { setRowPassword(SGCFG->currentRow(), ECFGPassword->text()); });
}

QString TFXLogin::loginFilePath() const {
    // The path is derived from the folder and the name given to the constructor.
    return TXLoginFile::filePath(folder_, name_);
}

// --- The login configuration file

void TFXLogin::addConfigurationRow(const QString& name, const QString& password) {
    // Appends a row with an empty logged mark; the password is kept in the row's cfg item.
    const int row = SGCFG->rowCount();
    SGCFG->setRowCount(row + 1);
    SGCFG->setCell(kCfgColumn, row, name);
    SGCFG->setCell(kLoggedColumn, row, QString());
    setRowPassword(row, password);
}

// The password of a row travels with the row's "cfg" cell, so that it moves and goes
// with the row.
QString TFXLogin::rowPassword(int row) const {
    const QTableWidgetItem* item = SGCFG->item(row, SGCFG->colIndex(kCfgColumn));
    // A row whose cfg cell never got an item has no password.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFXLogin::setRowPassword(int row, const QString& password) {
    // A row of -1 or one past the end, for example when there is no current row, is ignored.
    if (row < 0 || row >= SGCFG->rowCount()) return;
    QTableWidgetItem* item = SGCFG->item(row, SGCFG->colIndex(kCfgColumn));
    // The cfg item is created on demand, so a password can be stored before a name is typed.
    if (!item) {
        item = new QTableWidgetItem;
        SGCFG->setItem(row, SGCFG->colIndex(kCfgColumn), item);
    }
    item->setData(Qt::UserRole, password);
}

void TFXLogin::loadLoginFile() {
    std::optional<TXLoginFile> file;
    // A file that cannot be read is reported and the fields keep their current values, although
    // the configuration rows are still cleared below.
    try {
        file = TXLoginFile::load(loginFilePath(),
                                 XInstallSettings::current().loginFileKey().toLatin1());
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
    SGCFG->setRowCount(0);
    if (file) {
        EIPDS->setText(file->ip);
        EPortDS->setText(file->port);
        EUseIPSeek->setChecked(file->useIPSeek);
        EFTPHost->setText(file->ftpHost);
        EFTPUser->setText(file->ftpUser);
        EFTPPassword->setText(file->ftpPassword);
        EFTPFileName->setText(file->ftpFileName);
        for (const TXLoginFile::Configuration& configuration : file->configurations)
            addConfigurationRow(configuration.name, configuration.password);
    }
    // A fresh workstation knows the data client's default configuration, with no password.
    if (SGCFG->rowCount() == 0) addConfigurationRow(dc_.defaultCFG(), QString());
    // Remembered so that connected saves the file only when a discovered address differs from this
    // one.
    loadedIP_ = EIPDS->text();
}

TXLoginFile TFXLogin::fileFromFields() const {
    TXLoginFile file;
    file.ip = EIPDS->text();
    file.port = EPortDS->text();
    file.useIPSeek = EUseIPSeek->isChecked();
    file.ftpHost = EFTPHost->text();
    file.ftpUser = EFTPUser->text();
    file.ftpPassword = EFTPPassword->text();
    file.ftpFileName = EFTPFileName->text();
    for (int row = 0; row < SGCFG->rowCount(); ++row) {
        const QString name = SGCFG->cell(kCfgColumn, row).trimmed();
        // Rows with a blank name are left out, together with their passwords.
        if (!name.isEmpty()) file.configurations.append({name, rowPassword(row)});
    }
    return file;
}

void TFXLogin::saveLoginFile() {
    try {
        fileFromFields().save(loginFilePath(),
                              XInstallSettings::current().loginFileKey().toLatin1());
        // loadedIP_ follows the file only when the save succeeded.
        loadedIP_ = EIPDS->text();
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

// --- Appearance

void TFXLogin::setLabelsColor(const QColor& color) {
    for (QLabel* label : {LUser, LPassword}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

// Sets the panel colour for each connection state; only Disconnected sets the label colour here,
// and the other states keep whatever colour the callers set.
void TFXLogin::setPanelState(PanelState state) {
    QPalette palette = PLogin->palette();
    switch (state) {
        case PanelState::Disconnected:
            palette.setColor(QPalette::Window, QColor(128, 0, 0));
            setLabelsColor(Qt::white);
            break;
        case PanelState::Pending:
            palette.setColor(QPalette::Window, Qt::yellow);
            break;
        case PanelState::SchemaCheck:
            palette.setColor(QPalette::Window, QColor(128, 128, 0));
            break;
        case PanelState::Ready:
            // Ready returns to the default palette.
            palette = QPalette();
            break;
    }
    PLogin->setPalette(palette);
}

void TFXLogin::setStatusCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TFXLogin::restoreCaption() {
    // caption_ holds the title captured on the first show, before any status caption replaced it.
    setWindowTitle(caption_);
}

void TFXLogin::enableInputs() {
    // BConfiguration is enabled here but not disabled in disableInputs; loginClicked disables it
    // separately.
    for (QWidget* w : std::initializer_list<QWidget*>{EUser, EPassword, BLogin, BConfiguration})
        w->setEnabled(true);
    setPanelState(PanelState::Ready);
}

void TFXLogin::disableInputs() {
    for (QWidget* w : std::initializer_list<QWidget*>{EUser, EPassword, BLogin})
        w->setEnabled(false);
    // Disabling the inputs also drops any open session.
    closeSession();
}

void TFXLogin::showEvent(QShowEvent* event) {
    TXLoginForm::showEvent(event);
    // Only the first show loads the file; later shows keep the fields as they are.
    if (shown_) return;
    shown_ = true;
    caption_ = windowTitle();
    loadLoginFile();
    // With the WAIT parameter the address is cleared and discovery is off, so each pass finds no
    // address and waits kRetryAfterFailureMs until an address is typed.
    if (XCommandLine::parameterIndex(QStringLiteral("WAIT")) > 0) {
        EIPDS->clear();
        EUseIPSeek->setChecked(false);
    }
    // Centres the window on the main window when the main window has a valid geometry.
    if (main_.geometry().isValid()) move(main_.geometry().center() - rect().center());
}

// --- Connection attempts

int TFXLogin::portValue() const {
    bool ok = false;
    const int port = EPortDS->text().trimmed().toInt(&ok);
    // A port that is not a number falls back to 80.
    return ok ? port : 80;
}

// Points the client pack at the address and the port field, shows the address in the title and
// starts connecting.
void TFXLogin::activateAt(const QString& ip) {
    pack_.setIP(ip);
    pack_.setPort(portValue());
    setStatusCaption(QStringLiteral("...") + ip);
    pack_.activate(0);
}

// Each call makes at most one attempt: phase 0 or 4 tries the typed address, 1 starts discovery, 2
// resets the position in the discovered list, and 3 tries the next discovered address or, when
// none is left, sets phase 4 and starts the wait. A phase that makes no attempt falls through to
// the next block: with an invalid typed address and no discovery account, one call goes through 0,
// 1, 2 and 3 and ends in 4 with the retry timer running.
void TFXLogin::connectionStep() {
    timerActivate_.stop();
    // Any attempt still running is dropped before the next one starts.
    pack_.deactivate();
    if (phase_ == 0 || phase_ == 4) {
        phase_ = 1;
        QString ip;
        // The address written out by XIPv4::check is the one tried; if it fails, connectError
        // calls back in phase 1 and discovery follows.
        if (XIPv4::check(EIPDS->text(), &ip)) return activateAt(ip);
    }
    if (phase_ == 1) {
        phase_ = 2;
        discovered_.clear();
        const QString host = EFTPHost->text().trimmed();
        const QString user = EFTPUser->text().trimmed();
        const QString file = EFTPFileName->text().trimmed();
        // Discovery runs only when it is enabled and host, user and file name are all filled in.
        if (EUseIPSeek->isChecked() && !host.isEmpty() && !user.isEmpty() && !file.isEmpty()) {
            // The web address carries the account in its user-information part.
            ipSeek_.HTTPURL =
                user + QLatin1Char(':') + EFTPPassword->text() + QLatin1Char('@') + host;
            ipSeek_.HTTPFileName = file;
            ipSeek_.FTPHost = host;
            ipSeek_.FTPUser = user;
            ipSeek_.FTPPassword = EFTPPassword->text();
            ipSeek_.FTPFileName = file;
            setStatusCaption(QStringLiteral("Buscando IP"));
            try {
                // The step ends here; discoveryFinished calls connectionStep again in phase 2.
                ipSeek_.start();
                return;
            } catch (const XException& e) {
                XMessageSink::error(e.message());
            }
        }
    }
    if (phase_ == 2) {
        nextDiscovered_ = 0;
        phase_ = 3;
    }
    if (phase_ == 3) {
        // One address per call; a failed one comes back through connectError for the next address.
        if (nextDiscovered_ < discovered_.size())
            return activateAt(discovered_.at(nextDiscovered_++));
        setStatusCaption(QStringLiteral("Aguardando"));
        phase_ = 4;
        // Every address failed: wait, then start again from the typed address.
        timerActivate_.start(kRetryAfterFailureMs);
    }
}

void TFXLogin::discoveryFinished(bool /*success*/) {
    // Whatever addresses discovery returned are used, even when it reports failure; an empty list
    // leads straight to waiting.
    discovered_ = ipSeek_.addresses();
    connectionStep();
}

void TFXLogin::addressChanged() {
    // A typed address makes earlier discovery results outdated.
    discovered_.clear();
    if (phase_ == 5) {
        // While connected, the old connection is dropped, and disconnected schedules a retry in
        // phase 4 with the new address.
        pack_.deactivate();
        disconnected();
    }
}

void TFXLogin::connectError(const QString& /*message*/) {
    // In phase 5 the connection is up, and a loss is handled by disconnected instead.
    if (phase_ != 5) connectionStep();
}

void TFXLogin::connected() {
    timerActivate_.stop();
    setLabelsColor(Qt::black);
    setPanelState(PanelState::Pending);
    // Login stays disabled until the configurations are checked and enableInputs runs.
    BLogin->setEnabled(false);
    closeSession();
    // When the connection came through a discovered address, that address goes into the address
    // field and is saved if it differs from the loaded one.
    if (phase_ == 3) {
        EIPDS->setText(pack_.ip());
        if (EIPDS->text() != loadedIP_) saveLoginFile();
    }
    setStatusCaption(QStringLiteral("aguardando Id"));
    // Phase 5 makes connectError ignore failures and lets disconnected schedule the retry.
    phase_ = 5;
}

void TFXLogin::disconnected() {
    setLabelsColor(Qt::white);
    setPanelState(PanelState::Disconnected);
    BLogin->setEnabled(false);
    closeSession();
    // Only a connection that had been up schedules the quick retry; failed attempts are driven by
    // connectError.
    if (phase_ == 5) {
        phase_ = 4;
        timerActivate_.start(kRetryAfterDisconnectMs);
    }
}

void TFXLogin::idReceived() {
    setStatusCaption(QStringLiteral("abrindo configurações"));
    // Checks start once the server has sent its id.
    sendChecks();
}

void TFXLogin::sendChecks() {
    try {
        // Each named row is sent with its own password, and its mark is cleared until the answer
        // arrives; an exception stops the remaining rows.
        for (int row = 0; row < SGCFG->rowCount(); ++row) {
            const QString cfg = SGCFG->cell(kCfgColumn, row).trimmed();
            if (cfg.isEmpty()) continue;
            SGCFG->setCell(kLoggedColumn, row, QString());
            dc_.checkCFG(rowPassword(row), cfg);
        }
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

// --- Configurations and versions

void TFXLogin::authCheck(const QString& cfg, bool ok, int authLeft) {
    const int row = SGCFG->findRow(kCfgColumn, cfg);
    // "*" marks a configuration that passed and "er" one that did not; an answer for a name not in
    // the grid is not shown.
    if (row >= 0)
        SGCFG->setCell(kLoggedColumn, row, ok ? QStringLiteral("*") : QStringLiteral("er"));
    // A nonzero authLeft means more answers are pending.
    if (authLeft != 0) {
        setPanelState(PanelState::Pending);
        return;
    }
    restoreCaption();
    setLabelsColor(Qt::black);
    // Schemas are registered again after every round of checks.
    schemas_.clear();
    // A subclass that registers schemas waits for their versions; otherwise login opens at once.
    if (registerSchemas())
        setPanelState(PanelState::SchemaCheck);
    else
        enableInputs();
}

void TFXLogin::registerSchema(const QString& cfg, TXDBDataBaseStructure* schema) {
    // Keys are upper-cased so that a reply's configuration name matches in any case.
    schemas_.insert(cfg.toUpper(), schema);
}

void TFXLogin::cfgVersion(const QString& cfg, const TXVersion& version) {
    TXDBDataBaseStructure* schema = schemas_.value(cfg.toUpper());
    if (!schema) {
        XMessageSink::error(QStringLiteral("Resposta inesperada do DataServer para CFG: ") + cfg);
        return;
    }
    // An invalid version changes nothing, so the inputs stay disabled.
    if (version.invalid) return;
    const TXVersion& own = schema->versionValue();
    // A database newer than this program's schema closes the application; because main_ is marked
    // closing, closeEvent ends the application without asking.
    if (own < version) {
        main_.setClosing(true);
        applicationOutdated();
    } else if (own == version) {
        enableInputs();
    } else {
        // One upgrade form serves every configuration that needs it. Only the call that creates
        // the form connects finished and opens it; later calls just add their configuration.
        const bool created = !upgrade_;
        if (created) upgrade_ = main_.createUpgradeForm();
        upgrade_->AddConfiguration(cfg, version, schema, own);
        if (!created) return;
        connect(upgrade_, &QDialog::finished, this, [this] {
            // If the application is marked closing when the upgrade form finishes, the login
            // window closes too; otherwise login opens.
            if (main_.closing())
                close();
            else
                enableInputs();
        });
        upgrade_->open();
    }
}

void TFXLogin::applicationOutdated() {
    XMessageSink::error(QStringLiteral("Esta aplicação está desatualizada"));
    close();
}

void TFXLogin::lockResult(const QString& cfg, const QString& lockOrUnlock, bool success) {
    // Lock and upgrade answers are passed on only while an upgrade form exists.
    if (upgrade_) upgrade_->LockResult(cfg, lockOrUnlock, success);
}

void TFXLogin::lockExclusive(const QString& cfg) {
    if (upgrade_) upgrade_->LockExclusive(cfg);
}

void TFXLogin::upgradeMessage(const QString& cfg, const QString& message) {
    if (upgrade_) upgrade_->UpgradeMessage(cfg, message);
}

void TFXLogin::upgradeBeginCompleted(const QString& cfg, bool updated) {
    // Answers for a configuration not registered in this round are reported and dropped.
    if (!schemas_.contains(cfg.toUpper())) {
        XMessageSink::error(
            QStringLiteral("UpgradeBeginCompleted Resposta inesperada do DataServer para CFG: ") +
            cfg);
        return;
    }
    if (upgrade_) upgrade_->UpgradeBeginCompleted(cfg, updated);
}

void TFXLogin::upgradeEndCompleted(const QString& cfg, TXVersion& version) {
    if (!schemas_.contains(cfg.toUpper())) {
        XMessageSink::error(
            QStringLiteral("UpgradeEndCompleted Resposta inesperada do DataServer para CFG: ") +
            cfg);
        return;
    }
    if (upgrade_) upgrade_->UpgradeEndCompleted(cfg, version);
}

void TFXLogin::upgradedVersion(const QString& cfg, bool ok) {
    if (upgrade_) upgrade_->UpgradedVersion(cfg, ok);
}

void TFXLogin::recheckConfigurations() {
    // Rechecking runs the same path as the DB Config login button.
    dbConfigLoginClicked();
}

void TFXLogin::dbConfigLoginClicked() {
    EUser->setFocus();
    try {
        // The data client logs out before the checks are sent again; if that fails, nothing is
        // sent.
        dc_.logout();
    } catch (const XException& e) {
        XMessageSink::error(e.message());
        return;
    }
    sendChecks();
}

// --- Configuration area

void TFXLogin::toggleConfiguration() {
    configurationOpen_ = !configurationOpen_;
    BConfiguration->setText(configurationOpen_ ? QStringLiteral("Fechar configurações")
                                               : QStringLiteral("Abrir configurações"));
    PCConfig->setEnabled(configurationOpen_);
    // Closing the configuration area saves the login file.
    if (!configurationOpen_) saveLoginFile();
    timerCFG_.start();
}

void TFXLogin::animateConfiguration() {
    const int target = configurationOpen_ ? kOpenHeight : kClosedHeight;
    const int height = this->height();
    // The height moves toward the target by kAnimationStep without passing it; for example, 95
    // toward 100 gives min(105, 100) = 100, and the timer stops.
    const int next = height < target ? qMin(height + kAnimationStep, target)
                                     : qMax(height - kAnimationStep, target);
    setFixedSize(kWidth, next);
    if (next == target) timerCFG_.stop();
}

// --- Login

void TFXLogin::loginClicked() {
    // disableInputs also drops any earlier session.
    disableInputs();
    BConfiguration->setEnabled(false);
    try {
        // Outcomes of the new session come back through sessionOutcome.
        session_ = dc_.createSession(
            sessionOP(), QString(), [this](TXSQLSession* s) { sessionOutcome(*s); }, this);
    } catch (const XException& e) {
        XMessageSink::error(e.message());
        // If the session cannot be created, the inputs are enabled again.
        enableInputs();
    }
}

void TFXLogin::closeSession() {
    if (!session_) return;
    TXSQLSession* session = session_;
    // session_ is cleared before the session is freed, so an outcome that arrives for this session
    // fails the identity check in sessionOutcome.
    session_ = nullptr;
    session->removeNotify(this);
    try {
        session->freeSession();
    } catch (const XException&) {
        // the connection is gone; the server ends the session with it
    }
}

void TFXLogin::sessionOutcome(TXSQLSession& session) {
    // Outcomes of any session other than the current one are ignored.
    if (&session != session_) return;
    if (session.state() == ssCreateError) {
        XMessageSink::error(session.errorText());
        closeSession();
        enableInputs();
    } else if (session.state() == ssReady) {
        // Code and password are taken from the fields when the session becomes ready, for
        // ApplicationLogin to check.
        user_.setCode(EUser->text());
        user_.setPassword(EPassword->text());
        ApplicationLogin();
    }
}

void TFXLogin::ApplicationLogin() {
    // The base window cannot log in by itself; a subclass must redefine ApplicationLogin.
    XMessageSink::error(QStringLiteral(
        "TFXLogin.ApplicationLogin\r\ndeve ser redefinido para\r\nrealizar o Login"));
    enableInputs();
}

void TFXLogin::logIn() {
    // The user is marked logged before the dialog is accepted, so closeEvent treats any later
    // close as logged.
    user_.setLogged(true);
    closeSession();
    done(QDialog::Accepted);
}

// --- Closing

void TFXLogin::reject() {
    // Escape and other rejections go through close, so closeEvent decides what happens.
    close();
}

void TFXLogin::closeEvent(QCloseEvent* event) {
    // When the application is already closing, the window closes without asking and ends the
    // application.
    if (main_.closing()) {
        event->accept();
        done(QDialog::Rejected);
        main_.terminateApplication();
        return;
    }
    // A logged user closes the window as accepted.
    if (user_.isLogged()) {
        closeSession();
        event->accept();
        done(QDialog::Accepted);
        return;
    }
    // Otherwise the user is asked; declining keeps the window open.
    if (!XMessageSink::confirm(QStringLiteral("Deseja fechar a aplicação?"))) {
        event->ignore();
        return;
    }
    event->accept();
    done(QDialog::Rejected);
    // Marking the application as closing makes any further close take the first branch;
    // termination is handed to TXMainExec::post instead of being called here.
    main_.setClosing(true);
    TXMainExec::instance().post(&main_, [main = &main_] { main->terminateApplication(); });
}
