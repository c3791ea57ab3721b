/*
 * Runs the defaults frame: the crop, season and agreement combo with Confirma and Cancela, in an
 * area of fixed size. confirm takes a copy of the choice and sends three updates of the user's row
 * and a commit in one transaction, recording each request id in pending_. sessionCommand and
 * sessionSQLError both feed answered, which removes the id, keeps the first real error and calls
 * finishSave after the last answer. finishSave either shows the error or copies the choice to the
 * application user and closes the frame.
 */
#include "TFDefaultsSelect.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ApplicationUser.h"
#include "TAppUser.h"
#include "TXSQL.h"
#include "XException.h"
#include "XMessageSink.h"

namespace {

// The commit's request id; like the update ids, it is matched without case.
const QString kCommitId = QStringLiteral("commit");
// The server's answer for statements after the first failure, and also the text shown when no
// other reason arrived.
const QString kRollback = QStringLiteral("ROLLBACK");
constexpr int kClientWidth = 191;
constexpr int kClientHeight = 152;

qint32 idOf(const XVariant& id) {
    // A null or empty choice is stored in the application user as -1; any other value is converted
    // to an integer.
    return id.isNullOrEmpty() ? -1 : id.toInt();
}

}  // namespace

TFDefaultsSelect::TFDefaultsSelect(QWidget* parent) : TFXFrameSession(parent) {
    setObjectName(QStringLiteral("FDefaultsSelect"));
    // the choice keeps its own size, also inside a tab of the main window
    auto* outer = new QVBoxLayout(client());
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QWidget(client());
    // The area and the frame control share kClientWidth and kClientHeight, and neither direction
    // is resizable.
    area->setFixedSize(kClientWidth, kClientHeight);
    outer->addWidget(area, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    CSCC = new TFCulturaSafraConvenioCombo(area);
    CSCC->setObjectName(QStringLiteral("CSCC"));
    layout->addWidget(CSCC);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    BConfirma = new QPushButton(QStringLiteral("Confirma"), area);
    BConfirma->setObjectName(QStringLiteral("BConfirma"));
    BCancela = new QPushButton(QStringLiteral("Cancela"), area);
    BCancela->setObjectName(QStringLiteral("BCancela"));
    buttons->addWidget(BConfirma);
    buttons->addWidget(BCancela);
    layout->addLayout(buttons);
    connect(BConfirma, &QPushButton::clicked, this, &TFDefaultsSelect::confirm);
    connect(BCancela, &QPushButton::clicked, this, [this] { Close(false, false); });

    auto control = std::make_unique<TXFrameControl>();
    control->FrameCaption = QStringLiteral("Selecione");
    control->FirstControl = CSCC->ECultura;
    control->ClientWidth = kClientWidth;
    control->ClientHeight = kClientHeight;
    control->ResizableWidth = false;
    control->ResizableHeight = false;
    setFrameControl(std::move(control));
}

void TFDefaultsSelect::sessionReady() {
    TFXFrameSession::sessionReady();
    // Edits are allowed only once the session is ready.
    AllowEdits();
}

void TFDefaultsSelect::confirm() {
    // A second Confirma while answers are still pending, or an incomplete choice, does nothing;
    // CheckChosen reports which choice is missing.
    if (saveInProgress() || !CSCC->CheckChosen()) return;
    // Copied now so that finishSave stores what was sent, even if the combo changes before the
    // answers arrive.
    choice_ = {CSCC->chosenCropId(),     CSCC->chosenCropName(),    CSCC->chosenSeasonId(),
               CSCC->chosenSeasonCode(), CSCC->chosenAgreementId(), CSCC->chosenAgreementName()};
    const TAppUser* user = ApplicationUser::current();
    // Without a logged user the codigo parameter is an empty string.
    const QString code = user ? user->code() : QString();
    // Clears the failure state left by any earlier attempt.
    failed_ = false;
    failure_.clear();
    // Edits stay denied until finishSave or the catch below allows them again.
    DenyEdits();
    try {
        Session().startTransaction();
        sendUpdate(QStringLiteral("up1"), QStringLiteral("usercultura"), choice_.crop, code);
        sendUpdate(QStringLiteral("up2"), QStringLiteral("usersafra"), choice_.season, code);
        sendUpdate(QStringLiteral("up3"), QStringLiteral("userconvenio"), choice_.agreement, code);
        Session().commit(kCommitId);
        // The commit is awaited like the updates, so the save ends only when all four ids are
        // answered.
        pending_ << kCommitId;
    } catch (const XException& e) {
        // nothing more goes out: what was sent is rolled back and its answers are ignored
        if (Session().session() && Session().session()->inTransaction()) Session().rollback();
        pending_.clear();
        XMessageSink::error(e.message());
        AllowEdits();
    }
}

void TFDefaultsSelect::sendUpdate(const QString& id, const QString& column, const XVariant& value,
                                  const QString& code) {
    TXSQL& sql = Session().currentSQL();
    sql.clear();
    sql.clearParams();
    // The column name goes into the statement text and also names its parameter; for usersafra the
    // statement is "update usuario set usersafra=:usersafra where codigo=:codigo".
    sql.setSQL(QStringLiteral("update usuario set ") + column + QStringLiteral("=:") + column +
               QStringLiteral(" where codigo=:codigo"));
    sql.setParamInteger(column, value);
    sql.setParamString(QStringLiteral("codigo"), code);
    Session().execCommand(id);
    // Recorded only after execCommand returns, so an id whose send threw is not awaited.
    pending_ << id;
}

void TFDefaultsSelect::sessionCommand(const QString& id) {
    // The base handles the answer first; then it counts as a success.
    TFXFrameSession::sessionCommand(id);
    answered(id, false, QString());
}

void TFDefaultsSelect::sessionSQLError(const QString& id, const QString& error) {
    TFXFrameSession::sessionSQLError(id, error);
    answered(id, true, error);
}

void TFDefaultsSelect::answered(const QString& id, bool failed, const QString& error) {
    const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const QString& p) {
        return p.compare(id, Qt::CaseInsensitive) == 0;
    });
    if (it == pending_.end()) return;  // not ours, or a second error of one statement
    // Removing the id means each one counts once.
    pending_.erase(it);
    if (failed) {
        // the server rolls the whole transaction back at its first error and answers the
        // statements after it with "ROLLBACK": the first other text is the reason
        if (failure_.isEmpty() && error != kRollback)
            failure_ = QStringLiteral("Erro ao executar o comando \"") + id +
                       QStringLiteral("\":\r\n") + error;
        // Any error, even a bare ROLLBACK, marks the save as failed.
        failed_ = true;
    }
    // Example: up2 fails with a constraint text, then up3 and the commit answer ROLLBACK. failure_
    // keeps up2's text, and the commit's answer, being the last, calls finishSave.
    if (pending_.isEmpty()) finishSave();
}

void TFDefaultsSelect::finishSave() {
    // Edits come back whether the save failed or succeeded.
    AllowEdits();
    if (failed_) {
        // If every error was ROLLBACK, that word is what is shown.
        XMessageSink::error(failure_.isEmpty() ? kRollback : failure_);
        return;
    }
    // The user's defaults change only after every answer succeeded.
    if (TAppUser* user = ApplicationUser::current()) {
        user->setUserCultura(idOf(choice_.crop));
        user->setNomeCultura(choice_.cropName);
        user->setUserSafra(idOf(choice_.season));
        user->setCodigoSafra(choice_.seasonCode);
        user->setUserConvenio(idOf(choice_.agreement));
        user->setNomeConvenio(choice_.agreementName);
    }
    // Only a successful save closes the frame.
    Close(true, false);
}
