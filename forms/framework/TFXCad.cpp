/*
 * Drives one record through opening, editing and saving on top of the session frame. Confirmation
 * is a counted lock: each DenyConfirm needs a matching AllowConfirm, and the opening and every
 * outstanding sequence request each hold one. Session replies arrive through the session*
 * handlers: select replies activate or reload entries and end the opening, sequence replies fill
 * the first row lacking the field, and the commit of the write-back closes the frame as saved.
 */
#include "TFXCad.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "TXMainExec.h"
#include "TXSQL.h"
#include "XException.h"
#include "XMessageSink.h"

namespace {
// Auto-id prefix that marks the requests made by RequestSequence, so sessionSequence ignores
// replies to any other request.
const QString kSequencePrefix = QStringLiteral("$$$reqseqauto");
const QString kSavingId = QStringLiteral("orbw.saving");

struct ModeLook {
    const char* caption;
    const char* back;
    const char* fore;
};
// mode panel captions and colours (1..4)
const ModeLook kModeLook[] = {
    {"Inclusão", "#00ff00", "black"},
    {"Alteração", "#ffff00", "black"},
    {"Consulta", "#a6caf0", "black"},
    {"Exclusão", "#ff0000", "white"},
};
}  // namespace

TFXCad::TFXCad(QWidget* parent) : TFXFrameSession(parent) {
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    PCadOp = new QLabel(client());
    PCadOp->setObjectName(QStringLiteral("PCadOp"));
    PCadOp->setFixedHeight(23);
    PCadOp->setAlignment(Qt::AlignCenter);
    PCadOp->setAutoFillBackground(true);
    layout->addWidget(PCadOp);
    PDE = new QWidget(client());
    PDE->setObjectName(QStringLiteral("PDE"));
    layout->addWidget(PDE, 1);
    auto* buttons = new QHBoxLayout;
    BConfirm = new QPushButton(QStringLiteral("Confirma"), client());
    BConfirm->setObjectName(QStringLiteral("BConfirm"));
    BConfirm->setStyleSheet(QStringLiteral("color: green"));
    BCancel = new QPushButton(QStringLiteral("Cancela"), client());
    BCancel->setObjectName(QStringLiteral("BCancel"));
    BCancel->setStyleSheet(QStringLiteral("color: maroon"));
    buttons->addStretch();
    buttons->addWidget(BConfirm);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    // Keeps the button disabled until finishOpening releases this first denial.
    DenyConfirm();
    connect(BConfirm, &QPushButton::clicked, this, [this] { Save(); });
    connect(BCancel, &QPushButton::clicked, this, [this] { Close(false, false); });
    DS.setSQLSessionGUI(&Session());
    DE = new TXDataEntry(this, QStringLiteral("DE"));
    DE->setDataSource(&DS);
    DS.OnApplyUpdates = [this](TXDataSource*) {
        if (mode_ == coDelete) DE->DeleteAll();
    };
}

TFXCad::~TFXCad() {
    // ids granted for a record that was not saved go back to the DataServer
    if (!result() && Session().isReady())
        for (const Granted& g : granted_) Session().freeSequence(g.table, g.field, g.value, 1);
    DE->setDataSource(nullptr);
}

void TFXCad::SetMode(TCadOp op) {
    mode_ = op;
    // Modes outside 1..4 are clamped to the nearest end, so 0 shows the look of mode 1 and 7 that
    // of mode 4.
    const ModeLook& look = kModeLook[std::clamp(int(op), 1, 4) - 1];
    PCadOp->setText(QString::fromUtf8(look.caption));
    PCadOp->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: bold; "
                                         "text-decoration: underline")
                              .arg(QLatin1String(look.back), QLatin1String(look.fore)));
    // Consult adds a denial beyond the opening one, so the opening's AllowConfirm still leaves the
    // button disabled.
    if (op == coConsult) DenyConfirm();
}

void TFXCad::DenyConfirm() {
    // Only the first denial disables the button; later ones just add to the count.
    if (confirmDenies_++ == 0) BConfirm->setEnabled(false);
}

void TFXCad::AllowConfirm() {
    if (confirmDenies_ <= 0) throw XException(QStringLiteral("AllowConfirm out of DenyConfirm"));
    if (--confirmDenies_ == 0) BConfirm->setEnabled(true);
}

// --- Opening

void TFXCad::sessionReady() {
    // the derived frame's requests are sent in its own ready handler, which runs first
    TXMainExec::instance().post(this, [this] {
        if (Session().openSelects() == 0) finishOpening();
    });
}

void TFXCad::finishOpening() {
    // Guard so the opening ends once, whichever of the ready handler or sessionSelect gets here
    // first; AllowEdits and AllowConfirm release the denials the constructors took.
    if (!opening_) return;
    opening_ = false;
    for (TXDataEntry* entry : dataEntries())
        if (!entry->DataEntry()) entry->SetActive(true);
    AllowEdits();
    AllowConfirm();
}

void TFXCad::sessionSelect(const QString& id, TXSQL* /*sql*/) {
    for (TXDataEntry* entry : dataEntries()) {
        if (entry->Id().compare(id, Qt::CaseInsensitive) != 0) continue;
        // a detail activated with its master before its own rows were in shows them now
        if (!entry->DataEntry() && opening_)
            entry->SetActive(true);
        else
            entry->ReloadRecords();
    }
    if (!opening_ || Session().openSelects() > 0) return;
    if (mode_ != coInsert) {
        // a record loaded by its key that is not there any more
        for (TXDataEntry* entry : dataEntries()) {
            TXSQL* loaded = Session().findSQL(entry->Id());
            // Only an entry whose own select came back with no rows counts as a vanished record;
            // entries with DataEntry() set or without a select are skipped.
            if (entry->DataEntry() || !loaded || !loaded->isSelect() || entry->RecordCount() > 0)
                continue;
            XMessageSink::warning(QStringLiteral("Este registro não está disponível"));
            opening_ = false;
            Close(false, true);
            return;
        }
    }
    finishOpening();
}

// --- Sequences

void TFXCad::RequestSequence(TXDataEntry* entry, const QString& field, const QString& sequenceField,
                             const QString& table) {
    sequenceRequests_.push_back({entry, field, table, sequenceField});
    const QString prefix = Session().autoIdPrefix();
    // The prefix is swapped only around this one request so its id starts with kSequencePrefix,
    // then restored for the frame's other requests.
    Session().setAutoIdPrefix(kSequencePrefix);
    Session().requestSequence(QString(), table, sequenceField, 1);
    Session().setAutoIdPrefix(prefix);
    DenyConfirm();
}

void TFXCad::sessionSequence(const QString& id, const QString& table, const QString& field,
                             qint64 value) {
    if (!id.startsWith(kSequencePrefix)) return;
    // Replies are matched by table and sequence field, ignoring case; with several requests for
    // the same pair the earliest is taken.
    auto it = std::find_if(sequenceRequests_.begin(), sequenceRequests_.end(), [&](auto& r) {
        return r.table.compare(table, Qt::CaseInsensitive) == 0 &&
               r.sequenceField.compare(field, Qt::CaseInsensitive) == 0;
    });
    if (it == sequenceRequests_.end()) return;
    const SequenceRequest request = *it;
    sequenceRequests_.erase(it);
    TXDataEntry* entry = request.entry;
    int index = -1;
    // The value goes to the first row whose field is still empty: rows 0 and 1 filled and row 2
    // empty gives index 2.
    for (int r = 0; r < entry->RecordCount(); ++r)
        if (entry->DataSource()->valueAt(entry->Id(), r, request.field).isNullOrEmpty()) {
            index = r;
            break;
        }
    if (index < 0) {
        SequenceAssigned(entry, -1, value, table, field, request.field);
        // With no row to take it, the derived frame is told with index -1 and the value goes
        // straight back to the DataServer.
        Session().freeSequence(table, field, value, 1);
    } else {
        const int current = entry->RecordIndex();
        // The current row is moved only to write the value and then restored, so the user's
        // position is unchanged.
        entry->SetRecordIndex(index);
        entry->SetFieldValue(request.field, XVariant::fromInt64(value));
        entry->SetRecordIndex(current);
        granted_.push_back({table, field, value});
        SequenceAssigned(entry, index, value, table, field, request.field);
    }
    AllowConfirm();
}

void TFXCad::sessionSequenceError(const QString& /*id*/, const QString& table, const QString& field,
                                  const QString& error) {
    XMessageSink::error(
        QStringLiteral("Erro ao obter seqüência para %1.%2:\r\n%3").arg(table, field, error));
    Close(false, true);
}

// --- Saving

void TFXCad::Save() {
    // Edits stay denied through validation and write-back; the flag marks this denial as Save's to
    // release if the save fails.
    DenyEdits();
    editsDeniedBySave_ = true;
    DE->SetEditing(false);
    TFXFrameSession::Save();
}

bool TFXCad::Validate() {
    if (mode_ == coDelete) return true;
    DE->SetEditing(true);
    const bool valid = DE->Valid();
    DE->SetEditing(false);
    return valid;
}

void TFXCad::AfterValidate(bool valid) {
    TFXFrameSession::AfterValidate(valid);
    if (valid) {
        DE->WriteCurrent(false);
        try {
            if (DS.applyUpdates(kSavingId)) {
                // the transaction's commit carries the last id of the write-back
                savingCommitId_ = kSavingId + QString::number(Session().autoIdCounter() - 1);
                return;
            }
        } catch (const XException& e) {
            XMessageSink::error(e.message());
        }
    }
    // Reached when invalid, unsent or thrown: editing is turned back on and Save's denial released
    // once.
    DE->SetEditing(true);
    if (editsDeniedBySave_) {
        editsDeniedBySave_ = false;
        AllowEdits();
    }
}

void TFXCad::sessionCommand(const QString& id) {
    if (!savingCommitId_.isEmpty() && id == savingCommitId_) {
        granted_.clear();
        Close(true, true);
    }
}

void TFXCad::sessionSQLError(const QString& id, const QString& error) {
    // A rolled-back save reopens editing and releases Save's denial but keeps the frame open for
    // another try.
    if (error == QLatin1String("ROLLBACK")) {
        if (!DE->editing()) DE->SetEditing(true);
        if (editsDeniedBySave_) {
            editsDeniedBySave_ = false;
            AllowEdits();
        }
        return;
    }
    XMessageSink::error(QStringLiteral("Erro durante execução de comando id: ") + id +
                        QStringLiteral("\r\n") + error);
    // A failed command closes the frame unsaved only in delete mode; other modes stay open.
    if (mode_ == coDelete) Close(false, true);
}
