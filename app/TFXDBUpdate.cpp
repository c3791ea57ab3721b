/*
 * Runs the upgrade window: one grid row per configuration and the data client's lock and upgrade
 * events, in order. Locks are requested one row at a time. Once all are granted, each row with
 * exclusive access gets UPGRADEBEGIN. Population steps are queued and run one at a time in the
 * session: startNextStep opens a transaction and calls PopulateA or PopulateB, and the session
 * callbacks feed SessionEvent and advanceStep, which commits under kCommitId. stepFinished then
 * sends UPGRADEEND after step A or starts the next queued step. The grid's status texts also serve
 * as state, and a failed step ends the program.
 */
#include "TFXDBUpdate.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFXMain.h"
#include "TXDBDataBaseStructure.h"
#include "TXDataClient.h"
#include "TXStringGrid.h"
#include "XException.h"
#include "XMessageSink.h"

namespace {
// LockExclusive and checkCompletion compare statuses against these texts, so editing one also
// changes which rows match.
const QString kStarting = QStringLiteral("Iniciando");
const QString kAwaitingExclusive = QStringLiteral("Aguardando acesso exclusivo");
const QString kAwaitingUpgrade = QStringLiteral("Aguardando atualização");
const QString kExclusiveGranted = QStringLiteral("acesso exclusivo garantido");
const QString kSending = QStringLiteral("enviando atualizações");
const QString kAlreadyUpToDate = QStringLiteral("já atualizado");
const QString kPopulatingA = QStringLiteral("Populando (A)");
const QString kPopulatingB = QStringLiteral("Populando (B)");
const QString kFinished = QStringLiteral("terminado");
const QString kError = QStringLiteral("erro");
const QString kPopulateFailed = QStringLiteral("Erro ao popular banco de dados");
}  // namespace

TFXDBUpdate::TFXDBUpdate(TXDataClient& dc, TFXMain& main)
    : QDialog(&main), dc_(dc), main_(main), session_(QStringLiteral("Session")) {
    setObjectName(QStringLiteral("FXDBUpdate"));
    setWindowTitle(QStringLiteral("Atualização de banco de dados"));
    setModal(true);

    sgUpdate_ = new TXStringGrid(this);
    sgUpdate_->setObjectName(QStringLiteral("SGUpdate"));
    sgUpdate_->setColName({QStringLiteral("cfg"), QStringLiteral("oldv"), QStringLiteral("newv"),
                           QStringLiteral("status")});
    sgUpdate_->setColTitle({QStringLiteral("CFG;65"), QStringLiteral("Versão anterior;80"),
                            QStringLiteral("Versão atual;80"), QStringLiteral("Status;165")});
    sgUpdate_->setRowCount(0);
    sgUpdate_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgUpdate_->verticalHeader()->hide();

    bOk_ = new QPushButton(QStringLiteral("Sair"), this);
    bOk_->setObjectName(QStringLiteral("BOk"));
    connect(bOk_, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgUpdate_);
    layout->addWidget(bOk_, 0, Qt::AlignRight);
    resize(420, 200);
    setFixedSize(size());

    session_.setDC(&dc_);
    session_.setOP(QStringLiteral("geral"));
    // Steps queued before the session was ready start from here.
    session_.OnReady = [this](TXSQLSessionGUI*) { startNextStep(); };
    // Each completion goes through SessionEvent first, so the subclass can chain commands and the
    // commit is noticed, and then through advanceStep.
    session_.OnCommand = [this](TXSQLSessionGUI*, const QString& id) {
        SessionEvent(id, nullptr);
        advanceStep();
    };
    session_.OnSelect = [this](TXSQLSessionGUI*, const QString& id, TXSQL* sql) {
        SessionEvent(id, sql);
        advanceStep();
    };
    // An SQL or sequence error marks the running step failed; with no step running it is ignored.
    session_.OnSQLError = [this](TXSQLSessionGUI*, const QString& id, const QString& error) {
        sessionFailed(QStringLiteral("Erro populando : sql\r\n") + id + QStringLiteral("\r\n") +
                      error);
    };
    session_.OnSequenceError = [this](TXSQLSessionGUI*, const QString&, const QString& table,
                                      const QString& field, const QString& error) {
        sessionFailed(QStringLiteral("Erro populando : sequence\r\n") + table + QLatin1Char('.') +
                      field + QStringLiteral("\r\n") + error);
    };
    try {
        // A failure is only shown; the window is still built and returned.
        session_.loaded();
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

TFXDBUpdate::~TFXDBUpdate() = default;

// --- Rows

int TFXDBUpdate::findRow(const QString& cfg) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].cfg.compare(cfg, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int TFXDBUpdate::requireRow(const QString& cfg, const QString& what) {
    const int row = findRow(cfg);
    if (row < 0) {
        XMessageSink::error(QStringLiteral("Resposta inesperada a ") + what + QStringLiteral(": ") +
                            cfg);
        // requireRow still returns -1 after asking the program to end, so every caller returns on
        // a negative row.
        main_.setClosing(true);
        main_.terminateApplication();
    }
    return row;
}

const TFXDBUpdate::TUpdateData* TFXDBUpdate::rowData(const QString& cfg) const {
    const int row = findRow(cfg);
    return row < 0 ? nullptr : &rows_[size_t(row)];
}

QString TFXDBUpdate::rowStatus(int row) const {
    return sgUpdate_->cell(QStringLiteral("status"), row);
}

void TFXDBUpdate::setStatus(int row, const QString& status) {
    sgUpdate_->setCell(QStringLiteral("status"), row, status);
}

void TFXDBUpdate::AddConfiguration(const QString& cfg, const TXVersion& oldVersion,
                                   TXDBDataBaseStructure* schema, const TXVersion& newVersion) {
    // Only the first row requests its lock here; each later row is requested from LockResult once
    // the row before it has been granted.
    rows_.push_back({cfg, oldVersion, newVersion, schema, false});
    const int row = rowCount() - 1;
    sgUpdate_->setRowCount(rowCount());
    sgUpdate_->setCell(QStringLiteral("cfg"), row, cfg);
    sgUpdate_->setCell(QStringLiteral("oldv"), row, oldVersion.toString());
    sgUpdate_->setCell(QStringLiteral("newv"), row, newVersion.toString());
    setStatus(row, kStarting);
    if (row == 0) lockRow(row);
}

// --- Locks

void TFXDBUpdate::LockResult(const QString& cfg, const QString& lockOrUnlock, bool success) {
    // Unlock results need no handling.
    if (lockOrUnlock != QLatin1String("L")) return;
    const int row = requireRow(cfg, QStringLiteral("DCLockResult"));
    if (row < 0) return;
    if (success) {
        ++grantedLocks_;
        rows_[size_t(row)].lockGranted = true;
        setStatus(row, kAwaitingExclusive);
        if (row + 1 < rowCount()) lockRow(row + 1);
        return;
    }
    setStatus(row, kAwaitingUpgrade);
    // A positive count means an earlier row is already locked.
    if (grantedLocks_ > 0) {
        // Some configurations are locked and this one cannot be: upgrading only part of
        // them would leave the program and the databases out of step.
        XMessageSink::error(
            QStringLiteral("Erro crítico, não é possível travar todas as configurações"));
        main_.setClosing(true);
        close();
        return;
    }
    // The first lock was refused: someone else holds it, typically while upgrading.
    for (int i = 1; i < rowCount(); ++i) setStatus(i, kAwaitingUpgrade);
}

void TFXDBUpdate::LockExclusive(const QString& cfg) {
    const int row = requireRow(cfg, QStringLiteral("DCLockExclusive"));
    if (row < 0) return;
    setStatus(row, kExclusiveGranted);
    // Waits until every row is locked, then starts all rows showing exclusive access. Rows already
    // upgrading show "enviando atualizações", so they are not started again. For example, with two
    // rows, row 0's exclusive grant waits until row 1 also has its lock and exclusive access.
    if (grantedLocks_ < rowCount()) return;
    for (int i = 0; i < rowCount(); ++i)
        if (rowStatus(i) == kExclusiveGranted) startUpgrade(i);
}

void TFXDBUpdate::lockRow(int row) {
    try {
        dc_.lockCFG(rows_[size_t(row)].cfg);
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

void TFXDBUpdate::startUpgrade(int row) {
    const TUpdateData& update = rows_[size_t(row)];
    setStatus(row, kSending);
    bool firstOption = false;
    bool secondOption = false;
    DecideOptions(update.oldVersion, update.newVersion, firstOption, secondOption);
    // The script's lines are joined with CRLF and sent with the options the subclass chose.
    dc_.upgradeBegin(update.cfg, update.schema->Script().join(QStringLiteral("\r\n")), firstOption,
                     secondOption);
}

// --- Upgrade progress

void TFXDBUpdate::UpgradeMessage(const QString& cfg, const QString& message) {
    const int row = findRow(cfg);
    // An unknown cfg is ignored here, unlike the other events.
    if (row >= 0) setStatus(row, message);
}

void TFXDBUpdate::UpgradeBeginCompleted(const QString& cfg, bool updated) {
    const int row = requireRow(cfg, QStringLiteral("DCUpgradeBeginCompleted"));
    if (row < 0) return;
    // true means the database needed no upgrade, and the row counts as complete.
    if (updated) {
        setStatus(row, kAlreadyUpToDate);
        checkCompletion();
        return;
    }
    setStatus(row, kPopulatingA);
    // Step A starts at once if no step is running and the session is ready; otherwise it waits in
    // the queue.
    queueStep(row, Step::A);
}

void TFXDBUpdate::UpgradeEndCompleted(const QString& cfg, TXVersion& /*version*/) {
    // Cleared before queuing, so an override reading stepBSucceeded after this call sees true only
    // if step B committed inside queueStep.
    stepBSucceeded_ = false;
    const int row = findRow(cfg);
    if (row < 0) return;
    setStatus(row, kPopulatingB);
    queueStep(row, Step::B);
}

void TFXDBUpdate::UpgradedVersion(const QString& cfg, bool ok) {
    const int row = requireRow(cfg, QStringLiteral("DCUpgradedVersion"));
    if (row < 0) return;
    setStatus(row, ok ? kFinished : kError);
    // Only success can complete the window; a row in error keeps allDone_ false. The configuration
    // is unlocked either way.
    if (ok) checkCompletion();
    dc_.unlockCFG(cfg);
}

void TFXDBUpdate::checkCompletion() {
    for (int i = 0; i < rowCount(); ++i) {
        const QString status = rowStatus(i);
        // A single row in any other state, an error included, leaves the window incomplete.
        if (status != kFinished && status != kAlreadyUpToDate) return;
    }
    allDone_ = true;
    bOk_->setText(QStringLiteral("Terminado"));
}

void TFXDBUpdate::fail(const QString& message) {
    XMessageSink::error(message);
    main_.setClosing(true);
    main_.terminateApplication();
}

// --- Population steps

void TFXDBUpdate::SessionEvent(const QString& requestId, TXSQL* /*sql*/) {
    // The commit's completion arrives through OnCommand under kCommitId.
    if (requestId == kCommitId) commitDone_ = true;
}

void TFXDBUpdate::PopulateA(const TXVersion&, const TXVersion&) {
    stepDone_ = true;
}

void TFXDBUpdate::PopulateB(const TXVersion&, const TXVersion&) {
    stepDone_ = true;
}

void TFXDBUpdate::queueStep(int row, Step step) {
    pendingSteps_.push_back({row, step});
    startNextStep();
}

void TFXDBUpdate::startNextStep() {
    // Keeps steps one at a time; this is called again from OnReady, queueStep and stepFinished.
    if (stepRunning_ || pendingSteps_.empty() || !session_.isReady()) return;
    runningStep_ = pendingSteps_.front();
    pendingSteps_.pop_front();
    stepRunning_ = true;
    // The per-step flags start cleared for each step.
    stepDone_ = stepError_ = commitSent_ = commitDone_ = false;
    const TUpdateData& update = rows_[size_t(runningStep_.row)];
    try {
        session_.startTransaction();
        if (runningStep_.step == Step::A)
            PopulateA(update.oldVersion, update.newVersion);
        else
            PopulateB(update.oldVersion, update.newVersion);
    } catch (const XException& e) {
        XMessageSink::error(e.message());
        stepError_ = true;
    }
    // Handles a step that finished or failed during PopulateA/B; the base steps are done at once,
    // so their commit is sent from here.
    advanceStep();
}

void TFXDBUpdate::sessionFailed(const QString& message) {
    if (!stepRunning_) return;
    XMessageSink::error(message);
    stepError_ = true;
    advanceStep();
}

void TFXDBUpdate::advanceStep() {
    if (!stepRunning_) return;
    // An error wins over a done step: the transaction is rolled back and the program ends.
    if (stepError_) {
        session_.rollback();
        return stepFinished(false);
    }
    if (!stepDone_) return;
    if (!commitSent_) {
        // Set before committing, so that if the commit completes at once and re-enters,
        // advanceStep reaches the commitDone_ check instead of committing twice.
        commitSent_ = true;
        session_.commit(kCommitId);  // may complete at once and re-enter here
        return;
    }
    // Completions of the step's own commands after it is done do not finish it before the commit
    // reply.
    if (commitDone_) stepFinished(true);
}

void TFXDBUpdate::stepFinished(bool ok) {
    const PendingStep finished = runningStep_;
    // Cleared first, so that startNextStep can run the next queued step.
    stepRunning_ = false;
    if (!ok) return fail(kPopulateFailed);
    // Read by UpgradeEndCompleted overrides through stepBSucceeded.
    if (finished.step == Step::B) stepBSucceeded_ = true;
    const TUpdateData& update = rows_[size_t(finished.row)];
    if (finished.step == Step::A)
        dc_.upgradeEnd(update.cfg, update.schema->Script().join(QStringLiteral("\r\n")));
    startNextStep();
}

// --- Closing

void TFXDBUpdate::closeEvent(QCloseEvent* event) {
    // Confirmation is asked only when the work is incomplete and the program is not already
    // closing, for example after fail or a lock error.
    if (!allDone_ && !main_.closing()) {
        if (!XMessageSink::confirm(
                QStringLiteral("A atualização não está completa, sai da aplicação?"))) {
            event->ignore();
            return;
        }
        main_.setClosing(true);
    }
    event->accept();
    // Ends the modal run, so that whoever opened the window carries on.
    done(allDone_ ? QDialog::Accepted : QDialog::Rejected);
    // An incomplete upgrade ends the application once the modal run is over.
    if (!allDone_) main_.terminateApplication();
}
