/*
 * The client's main window builds a collapsible favourites panel, a tab area and a three-panel
 * status bar, then fills the menu bar from a fixed table whose actions open frame classes by name.
 * After login it creates the SQL session, hides actions the user lacks the "MEN" right for and any
 * submenu left empty, and restores the favourite buttons from the user's stored list. Each change
 * to a favourite is written back to the user's row. The favourites popup mirrors the current menu,
 * so any shown action can be assigned to a button. On destruction it records the run time when the
 * clock check passed and may launch an installer or program file.
 */
#include "TFMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMenuBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "Favourites.h"
#include "LastRunFile.h"
#include "TAppUser.h"
#include "TFDBUpdate.h"
#include "TFLogin.h"
#include "TXFrameClass.h"
#include "TXSQL.h"
#include "TXUserRights.h"
#include "XException.h"
#include "XMessageSink.h"
#include "XShell.h"

namespace {

// The menu entries in menu order: the menu path ("/" between levels), the action's name
// (also its rights name), the action's caption, the menu item's caption when it differs,
// and the frame class the action opens.
struct MenuEntry {
    const char* path;
    const char* action;
    const char* caption;
    // Null means the menu item shows the caption.
    const char* itemCaption;
    // Null means addAction connects nothing. LLOGOUT is wired separately in buildMenus.
    const char* frameClass;
};

// Entries that share a path go into the same submenu, which is created when that path first
// appears. Submenu order therefore follows the first appearance of each path in this table.
constexpr std::array<MenuEntry, 26> kMenuEntries{{
    {"Zovozavaziz/Lista", "LGRUPOLISTA", "Grupo Lista", nullptr, "TFGrupoListaSel"},
    {"Zovozavaziz/Lista", "LLISTA", "Lista", nullptr, "TFListaSel"},
    {"Zovozavaziz/Lista", "LITEMLISTA", "Valor", nullptr, "TFItemSel"},
    {"Zovozavaziz", "LGENE", "Gene a Analisar", nullptr, "TFGeneSel"},
    {"Zovozavaziz", "LMODGABARITO", "Modelo de Gabarito", nullptr, "TFModGabaritoSel"},
    {"Zovozavaziz/Zovozavaziz", "LVIZEDORADAZ", "Zovozavaziz / Proj.", nullptr, "TFVizedoradazSel"},
    {"Zovozavaziz/Zovozavaziz", "LFINALIDADE", "Finalidade", nullptr, "TFFinalidadeSel"},
    {"Zovozavaziz/Zovozavaziz", "LTIPO_TESTE", "Tipo de Teste", nullptr, "TFTipo_TesteSel"},
    {"Zovozavaziz/Zovozavaziz", "LTIPO_AMOSTRA", "Amostra", nullptr, "TFTipo_AmostraSel"},
    {"Zovozavaziz/Zovozavaziz", "LVIZEDORADAZLOCATE", "Localizar Genotipag.", nullptr,
     "TFVizedoradazLocate"},
    {"Zovozavaziz/Zovozavaziz", "LCONTROLE", "Amostra - Controle", nullptr, "TFControleSel"},
    {"Zovozavaziz/Local de Plantio", "LLOCALPLANTIO", "Local de Plantio", nullptr,
     "TFLocalPlantioSel"},
    {"Zovozavaziz/Local de Plantio", "LMUNICIPIO", "Município", nullptr, "TFMunicipioSel"},
    {"Zovozavaziz/Local de Plantio", "LPAIS", "País", nullptr, "TFPaisSel"},
    {"Zovozavaziz/Local de Plantio", "LUF", "UF", nullptr, "TFUFSel"},
    {"Cadastros", "LDEFAULTSELECT", "Cultura / Safra", nullptr, "TFDefaultsSelect"},
    {"Cadastros", "LCULTURA", "Cultura", nullptr, "TFCulturaSel"},
    {"Cadastros", "LSAFRA", "Safra", nullptr, "TFSafraSel"},
    {"Cadastros", "LCONVENIO", "Convênio", nullptr, "TFConvenioSel"},
    {"Cadastros", "LPESSOA", "Pessoas", "Pessoa/Usuário", "TFPessoaSel"},
    {"Segurança", "LDIREITO", "Direito", nullptr, "TFDireitoSel"},
    {"Segurança", "LGRUSUARIO", "Grupo de Usuários", "Grupo de Usuário", "TFGrUsuarioSel"},
    {"Segurança", "LLOTELAB", "Lote Laboratorio", nullptr, nullptr},
    {"Segurança", "LAPI_SERVERS", "Servidores API", nullptr, "TFAPI_ServersSel"},
    {"Segurança", "LAPILOG", "Log API - Comm", nullptr, "TFAPILogSel"},
    {"Outros", "LLOGOUT", "Logout", nullptr, nullptr},
}};

const QString kPasswordChangeFrame = QStringLiteral("TFAlteracaoUsuarioSenhaCad");
const QString kDefaultsFrame = QStringLiteral("TFDefaultsSelect");
// This action stays hidden whatever the user's rights. It is hidden in buildMenus and excluded
// again in applyRights.
const QString kHiddenAction = QStringLiteral("LLOTELAB");
// The destructor appends this name and the next one straight onto folder_, so folder_ must already
// end with a path separator.
const QString kInstallerFile = QStringLiteral("setup");
const QString kProgramFile = QStringLiteral("zovozavaziz");
// Pixels between the tops of consecutive favourite buttons. It also sets the inner panel's height.
constexpr int kFavouriteSpacing = 24;

// The submenu of menu called title, created at the end when missing.
QMenu* submenu(QWidget* menu, const QString& title) {
    // The first submenu with a matching title is reused, so levels with the same title under one
    // parent merge into one menu.
    for (QAction* a : menu->actions())
        if (a->menu() && a->menu()->title() == title) return a->menu();
    // Anything that is not the menu bar is taken to be a QMenu.
    if (auto* bar = qobject_cast<QMenuBar*>(menu)) return bar->addMenu(title);
    return static_cast<QMenu*>(menu)->addMenu(title);
}

// Hides every submenu whose items are all hidden; answers whether menu shows anything.
bool hideEmptyMenus(QMenu* menu) {
    bool any = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        // The recursion settles nested submenus before this item's visibility is read. Separators
        // never count, so a menu holding only separators is treated as empty.
        if (a->menu()) a->setVisible(hideEmptyMenus(a->menu()));
        any = any || a->isVisible();
    }
    return any;
}

}  // namespace

// Configuration and connection settings are set before the panel and menus are built. The title
// reads the configuration's version and the database version.
TFMain::TFMain(const QString& folder, QWidget* parent) : TFXMain(parent), folder_(folder) {
    setObjectName(QStringLiteral("FMain"));
    Configuration().setApplication(kConfigurationName);
    Configuration().setApplicationVersion(kApplicationVersion);
    DC().setDefaultCFG(kConfigurationName);
    DSClient().setPort(80);
    buildPanel();
    buildMenus();
    setWindowTitle(kCaption + QStringLiteral(" v") + Configuration().ApplicationVersion() +
                   QStringLiteral(" - DataBase v") + DBase().Version());
}

TFMain::~TFMain() {
    // The session is reset only after shutDown.
    shutDown();
    session_.reset();
    // The run time is written only when the clock check passed. A rejected clock therefore never
    // overwrites the later stored date.
    if (clockPassed_) LastRunFile::write(lastRunPath(), QDateTime::currentDateTime());
    if (updateMode_ == NoUpdate) return;
    XMessageSink::information(QStringLiteral("A atualização será instalada agora"));
    // updateMode_ chooses between the installer and the program file, each found in folder_.
    XShell::run(folder_ + (updateMode_ == RunInstaller ? kInstallerFile : kProgramFile),
                QStringLiteral(" "));
}

TAppUser* TFMain::user() const {
    // The static_cast relies on createAppUser producing a TAppUser.
    return static_cast<TAppUser*>(appUser());
}

std::unique_ptr<TXAppUser> TFMain::createAppUser() {
    return std::make_unique<TAppUser>();
}

TFXDBUpdate* TFMain::createUpgradeForm() {
    return new TFDBUpdate(DC(), *this);
}

TXLoginForm* TFMain::createLoginForm() {
    return new TFLogin(*this, DC(), DSClient(), *appUser(), configurationName(), folder_);
}

// --- Layout

void TFMain::buildPanel() {
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pMain_ = new QFrame(central);
    pMain_->setObjectName(QStringLiteral("PMain"));
    pMain_->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(pMain_);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    bpMain_ = new QPushButton(QStringLiteral("<"), pMain_);
    bpMain_->setObjectName(QStringLiteral("BPMain"));
    bpMain_->setFixedSize(20, 20);
    panelLayout->addWidget(bpMain_, 0, Qt::AlignRight);
    connect(bpMain_, &QPushButton::clicked, this, [this] { setFavouritesPanelOpen(!panelOpen_); });

    auto* scroll = new QScrollArea(pMain_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pMainInternal_ = new QWidget;
    pMainInternal_->setObjectName(QStringLiteral("PMainInternal"));
    auto* title = new QLabel(QStringLiteral("Favoritos"), pMainInternal_);
    title->move(4, 2);
    // RG() is moved into the scrolled inner panel.
    RG()->setParent(pMainInternal_);
    // The height is 24 px for the title plus one spacing per button. A count of 10 would give 24 +
    // 10 × 24 = 264 px.
    pMainInternal_->setFixedSize(106, 24 + kFavouriteCount * kFavouriteSpacing);

    pmFavoritos_ = new QMenu(this);
    pmFavoritos_->setObjectName(QStringLiteral("PMFavoritos"));
    // The popup's first four entries (three actions and a separator) are fixed. rebuildPopupMenu
    // removes only from index 4 onwards, so adding an entry here means changing that offset.
    pmFavoritos_->addAction(QStringLiteral("Vazio"), this,
                            [this] { favouriteEmpty(popupTarget_); });
    pmFavoritos_->addAction(QStringLiteral("Inserir"), this,
                            [this] { favouriteInsert(popupTarget_); });
    pmFavoritos_->addAction(QStringLiteral("Excluir"), this,
                            [this] { favouriteDelete(popupTarget_); });
    pmFavoritos_->addSeparator();
    connect(pmFavoritos_, &QMenu::aboutToShow, this, &TFMain::rebuildPopupMenu);

    // Favourite numbers start at 1, and slot number lives at index number - 1. Pushing to both
    // vectors together keeps them the same length.
    for (int number = 1; number <= kFavouriteCount; ++number) {
        auto* b = new QPushButton(pMainInternal_);
        b->setObjectName(Favourites::buttonName(number));
        b->setFlat(true);
        b->setGeometry(2, 20 + (number - 1) * kFavouriteSpacing, 102, 22);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QPushButton::customContextMenuRequested, this,
                [this, b, number](const QPoint& at) {
                    // popupTarget_ remembers which button the popup belongs to. The popup's
                    // actions read it when they are chosen.
                    popupTarget_ = number;
                    pmFavoritos_->popup(b->mapToGlobal(at));
                });
        connect(b, &QPushButton::clicked, this, [this, number] {
            // An empty slot makes the click do nothing.
            if (QAction* a = favouriteActions_[size_t(number - 1)]) a->trigger();
        });
        favouriteButtons_.push_back(b);
        favouriteActions_.push_back(nullptr);
    }
    scroll->setWidget(pMainInternal_);
    panelLayout->addWidget(scroll, 1);
    layout->addWidget(pMain_);

    pcMain_ = new QTabWidget(central);
    pcMain_->setObjectName(QStringLiteral("PCMain"));
    layout->addWidget(pcMain_, 1);
    setCentralWidget(central);

    sBar_ = new QStatusBar(this);
    sBar_->setObjectName(QStringLiteral("SBar"));
    // Panel 0 holds the user, panel 1 the crop and panel 2 the season (see userChanged).
    // statusText indexes these with at().
    for (int width : {100, 150, 150}) {
        auto* panel = new QLabel(sBar_);
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::StyledPanel);
        sBar_->addWidget(panel);
        statusPanels_.push_back(panel);
    }
    setStatusBar(sBar_);
    // The panel starts collapsed. afterLogin opens it, and restartLogin collapses it again.
    setFavouritesPanelOpen(false);
}

void TFMain::setFavouritesPanelOpen(bool open) {
    panelOpen_ = open;
    // When closed, the panel is only as wide as the toggle button plus 4 px.
    pMain_->setFixedWidth(open ? kPanelWidth : bpMain_->width() + 4);
    bpMain_->setText(open ? QStringLiteral("<") : QStringLiteral(">"));
    // The first scroll area under pMain_ is the one created in buildPanel.
    pMain_->findChild<QScrollArea*>()->setVisible(open);
}

void TFMain::addAction(QMenu* menu, const QString& name, const QString& caption,
                       const QString& itemCaption, const QString& frameClass) {
    // The menu shows the item caption where one is given; favourite buttons show the
    // action's own caption (iconText).
    auto* a = new QAction(itemCaption.isEmpty() ? caption : itemCaption, this);
    a->setIconText(caption);
    a->setObjectName(name);
    // alMain_ is what action() and applyRights search. Actions added straight to a menu, such as
    // "Troca de Senha", are not in it and are never hidden by rights.
    alMain_.push_back(a);
    menu->addAction(a);
    // Entries with no frame class get no handler here.
    if (!frameClass.isEmpty())
        connect(a, &QAction::triggered, this,
                [this, frameClass] { openFrameClass(frameClass, {}, 0); });
}

void TFMain::buildMenus() {
    QMenuBar* mm = menuBar();
    mm->setObjectName(QStringLiteral("MM"));
    for (const MenuEntry& entry : kMenuEntries) {
        QWidget* menu = mm;
        // Each path level finds or creates one submenu. "Zovozavaziz/Lista", for example, walks
        // the bar, then Zovozavaziz, then Lista.
        for (const QString& level : QString::fromUtf8(entry.path).split(QLatin1Char('/')))
            menu = submenu(menu, level);
        // Every path in the table has at least one level, so menu is a submenu here, never the
        // bar.
        auto* target = static_cast<QMenu*>(menu);
        addAction(target, QString::fromUtf8(entry.action), QString::fromUtf8(entry.caption),
                  entry.itemCaption ? QString::fromUtf8(entry.itemCaption) : QString(),
                  entry.frameClass ? QString::fromUtf8(entry.frameClass) : QString());
        if (QLatin1String(entry.action) == QLatin1String("LGRUSUARIO")) {
            // The password change sits right after the user groups and needs no right.
            QAction* change =
                target->addAction(QStringLiteral("Troca de Senha"), this, &TFMain::changePassword);
            change->setObjectName(QStringLiteral("MTrocaSenha"));
        }
    }
    // "Outros" already exists from the Logout entry, so the next actions follow Logout in that
    // menu.
    QMenu* others = submenu(mm, QStringLiteral("Outros"));
    // The lookup is case-insensitive over alMain_.
    connect(action(QStringLiteral("LLOGOUT")), &QAction::triggered, this, [this] { logout(); });
    addAction(others, QStringLiteral("LAPPUPDATE"), QStringLiteral("Atualização"), QString(),
              QString());
    others->addSection(QStringLiteral("-- Maquina C --"));
    addAction(others, QStringLiteral("LQUORIX_MAQC"), QStringLiteral("JSON - Quorix - Maq C"),
              QString(), QStringLiteral("TFQUORIX_MAQC"));
    action(kHiddenAction)->setVisible(false);
}

QAction* TFMain::action(const QString& name) const {
    // Returns the first case-insensitive match by object name, or null. loadFavourites relies on
    // the null to skip stored names that no longer exist.
    for (QAction* a : alMain_)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

void TFMain::openFrameClass(const QString& frameClass, const TXDataList& parameters, int mode) {
    // An unknown frame class name opens nothing and reports nothing.
    if (const TXFrameClass* known = TXFrameClass::find(frameClass))
        OpenFrame(*known, nullptr, parameters, nullptr, mode);
}

void TFMain::changePassword() {
    TXDataList parameters;
    parameters.set(QStringLiteral("id"), XVariant::fromInt(appUser()->id()));
    // The password frame opens in mode 2 with the current user's id as "id".
    openFrameClass(kPasswordChangeFrame, parameters, 2);
}

// --- Start-up and login

QString TFMain::lastRunPath() const {
    // The file name is concatenated directly onto folder_.
    return folder_ + LastRunFile::kFileName;
}

bool TFMain::checkClock() {
    const std::optional<long double> lastRun = LastRunFile::read(lastRunPath());
    const QDateTime now = QDateTime::currentDateTime();
    // With no readable last run, or a clock that is not behind, the check passes without asking.
    if (!lastRun || !LastRunFile::clockIsBehind(now, *lastRun)) return true;
    return XMessageSink::confirm(
        QStringLiteral(
            "A data da última execução é maior que a data atual.\r\nVerifique o relógio do "
            "computador.\r\nA data atual está certa? (") +
        now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(')'));
}

void TFMain::firstShow() {
    setFavouritesPanelOpen(false);
    clockPassed_ = checkClock();
    // A rejected clock ends the application before the base first show, so no login takes place.
    if (!clockPassed_) return terminateApplication();
    TFXMain::firstShow();
    resize(1135, 720);
}

void TFMain::afterLogin() {
    setFavouritesPanelOpen(true);
    // Only the code is shown here. userChanged later shows "code / name" together with the crop
    // and season.
    statusPanels_[0]->setText(appUser()->code());
    session_ = std::make_unique<TXSQLSessionGUI>(QStringLiteral("SessionMain"));
    session_->setDC(&DC());
    session_->setOP(QStringLiteral("geral"));
    session_->OnSQLError = [](TXSQLSessionGUI*, const QString& id, const QString& error) {
        XMessageSink::error(QStringLiteral("Erro ao executar o comando \"") + id +
                            QStringLiteral("\":\r\n") + error);
    };
    // A failed load is reported, but rights and favourites are still applied afterwards.
    try {
        session_->loaded();
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
    // Rights must come before loadFavourites, which accepts only visible actions. resetFavourites
    // clears the previous user's buttons first.
    applyRights();
    resetFavourites();
    loadFavourites();
    openFrameClass(kDefaultsFrame, {}, 0);
}

void TFMain::applyRights() {
    const TXUserRights& rights = TXUserRights::instance();
    for (QAction* a : alMain_)
        a->setVisible(a->objectName() != kHiddenAction &&
                      rights.HasRight(a->objectName(), QStringLiteral("MEN")));
    // A top-level menu is hidden when nothing under it remains visible.
    for (QAction* top : menuBar()->actions())
        if (top->menu()) top->setVisible(hideEmptyMenus(top->menu()));
}

void TFMain::restartLogin() {
    TFXMain::restartLogin();
    // The session is dropped, so saveFavourites refuses to write until the next login creates one.
    session_.reset();
    setFavouritesPanelOpen(false);
    for (QLabel* panel : statusPanels_) panel->clear();
}

void TFMain::userChanged() {
    TAppUser* u = user();
    if (!u) return;
    statusPanels_[0]->setText(u->code() + QStringLiteral(" / ") + u->name());
    statusPanels_[1]->setText(u->nomeCultura());
    statusPanels_[2]->setText(u->codigoSafra());
}

QString TFMain::statusText(int panel) const {
    return statusPanels_.at(size_t(panel))->text();
}

void TFMain::upgradedVersion(const QString& cfg, bool ok, const TXVersion& version) {
    TFXMain::upgradedVersion(cfg, ok, version);
    // After the base handling, a successful upgrade of the "Zovozavaziz" configuration whose
    // version differs from the database's version ends the application.
    if (ok && cfg.compare(QStringLiteral("Zovozavaziz"), Qt::CaseInsensitive) == 0 &&
        version != DBase().versionValue()) {
        XMessageSink::error(QStringLiteral("Esta aplicação está com versão incorreta."));
        terminate();
    }
}

// --- Favourites

QPushButton* TFMain::favouriteButton(int number) const {
    // A number out of range gives null. loadFavourites uses this as its bounds check.
    return number >= 1 && number <= kFavouriteCount ? favouriteButtons_[size_t(number - 1)]
                                                    : nullptr;
}

QAction* TFMain::favouriteAction(int number) const {
    return number >= 1 && number <= kFavouriteCount ? favouriteActions_[size_t(number - 1)]
                                                    : nullptr;
}

void TFMain::setFavourite(int number, QAction* a) {
    // Numbers out of range are ignored. The button shows the action's iconText, or nothing for an
    // empty slot.
    if (number < 1 || number > kFavouriteCount) return;
    favouriteActions_[size_t(number - 1)] = a;
    favouriteButtons_[size_t(number - 1)]->setText(a ? a->iconText() : QString());
}

void TFMain::resetFavourites() {
    for (int number = 1; number <= kFavouriteCount; ++number) {
        setFavourite(number, nullptr);
        // Buttons are re-enabled and shown in case a previous session changed them.
        favouriteButton(number)->setEnabled(true);
        favouriteButton(number)->setVisible(true);
    }
}

void TFMain::loadFavourites() {
    Favourites::decode(
        user()->favoritos(), [this](int number) { return favouriteButton(number) != nullptr; },
        [this](int number, const QString& name) {
            QAction* a = action(name);
            // Stored names whose action is missing or hidden for this user leave the slot empty.
            if (a && a->isVisible()) setFavourite(number, a);
        });
}

std::vector<QString> TFMain::favouriteNames() const {
    std::vector<QString> names;
    // An empty slot becomes an empty string, so positions survive encoding.
    for (QAction* a : favouriteActions_) names.push_back(a ? a->objectName() : QString());
    return names;
}

void TFMain::saveFavourites() {
    if (!user()) return;
    const QByteArray body = Favourites::encode(favouriteNames());
    // An unchanged list is not written.
    if (body == user()->favoritos()) return;
    if (!session_ || !session_->isReady()) {
        XMessageSink::error(
            QStringLiteral("Favoritos não pode ser gravado, sessão não está pronta"));
        return;
    }
    try {
        TXSQL& sql = session_->currentSQL();
        sql.setSQL(QStringLiteral("update usuario set favoritos=:favoritos where codigo=:codigo"));
        sql.setParamString(QStringLiteral("codigo"), appUser()->code());
        sql.setParamBlob(QStringLiteral("favoritos"), body);
        session_->setAutoIdPrefix(QStringLiteral("usuario.favoritos"));
        session_->execCommand(QString());
        session_->setAutoIdPrefix(QString());
        // The cached list is updated only after the update succeeds. After a failure it still
        // differs, so the next save tries again.
        user()->setFavoritos(body);
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

void TFMain::favouriteEmpty(int number) {
    setFavourite(number, nullptr);
    saveFavourites();
}

void TFMain::favouriteInsert(int number) {
    // With number 3 and five slots, slot 5 takes 4, then 4 takes 3, then 3 is cleared. What was in
    // the last slot is dropped.
    for (int i = kFavouriteCount; i > number; --i) setFavourite(i, favouriteAction(i - 1));
    setFavourite(number, nullptr);
    saveFavourites();
}

void TFMain::favouriteDelete(int number) {
    // With number 2 and five slots, slots 2 to 4 each take their successor and slot 5 is cleared.
    for (int i = number; i < kFavouriteCount; ++i) setFavourite(i, favouriteAction(i + 1));
    setFavourite(kFavouriteCount, nullptr);
    saveFavourites();
}

void TFMain::favouriteAssign(int number, QAction* a) {
    setFavourite(number, a);
    saveFavourites();
}

void TFMain::copyMenu(const QMenu& from, QMenu& to, const std::function<void(QAction*)>& onPick) {
    for (QAction* a : from.actions()) {
        if (a->isSeparator()) {
            // Separator text is kept so sections such as "-- Maquina C --" also appear in the
            // copy.
            to.addSeparator()->setText(a->text());
        } else if (a->menu()) {
            QMenu* sub = to.addMenu(a->menu()->title());
            sub->menuAction()->setVisible(a->isVisible());
            copyMenu(*a->menu(), *sub, onPick);
        } else {
            QAction* copy = to.addAction(a->text());
            copy->setObjectName(a->objectName());
            copy->setVisible(a->isVisible());
            // The original action is passed to onPick, not the copy, so a favourite refers to the
            // main menu's action. Using the copy as the connection context drops the connection
            // when the copy is deleted.
            QObject::connect(copy, &QAction::triggered, copy, [onPick, a] { onPick(a); });
        }
    }
}

void TFMain::rebuildPopupMenu() {
    // The popup's lower part mirrors the main menu as it is now shown.
    for (QAction* a : pmFavoritos_->actions().mid(4)) {
        pmFavoritos_->removeAction(a);
        if (a->menu()) a->menu()->deleteLater();
        a->deleteLater();
    }
    for (QAction* top : menuBar()->actions()) {
        if (!top->menu()) continue;
        QMenu* sub = pmFavoritos_->addMenu(top->menu()->title());
        // Top-level menus hidden by applyRights are also hidden in the popup.
        sub->menuAction()->setVisible(top->isVisible());
        copyMenu(*top->menu(), *sub,
                 [this](QAction* picked) { favouriteAssign(popupTarget_, picked); });
    }
}
