/*
 * Builds a selection frame: a column of buttons beside a grid fed by the session's grid request,
 * plus an area for frames opened inside it. Searching and selecting are gated by counters. Search
 * starts denied once and is allowed when the session is ready or a search ends. Select starts
 * denied and is allowed when call data arrives. A search runs the current statement under kGridId,
 * and that request's structure, fetch, select and error outcomes drive the grid and the caption.
 * Record-editing frames come from the selection control's callbacks, get the current row's primary
 * key, and after a positive close write their record back into the grid.
 */
#include "TFXSel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "TFOrderRadioGroup.h"
#include "TFSearchPageControl.h"
#include "TFXCad.h"
#include "TXMainExec.h"
#include "TXSQL.h"
#include "TXUserRights.h"
#include "XException.h"
#include "XLocale.h"
#include "XMessageSink.h"

TFXSel::TFXSel(QWidget* parent) : TFXFrameSession(parent) {
    auto* layout = new QHBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QWidget(client());
    // The buttons are placed by fixed geometry rather than a layout: each is 89 by 41 at x 4
    // inside a column 97 wide.
    buttons->setFixedWidth(97);
    layout->addWidget(buttons);
    const auto button = [&](QPushButton*& b, const char* name, const char* caption, int top) {
        b = new QPushButton(QString::fromUtf8(caption), buttons);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(4, top, 89, 41);
    };
    button(BSearch, "BSearch", "Procurar", 4);
    button(BSelect, "BSelect", "Selecionar", 48);
    button(BInsert, "BInsert", "Incluir", 104);
    button(BUpdate, "BUpdate", "Alterar", 148);
    button(BConsult, "BConsult", "Consultar", 192);
    button(BDelete, "BDelete", "Excluir", 236);
    button(BExit, "BExit", "Sair", 280);
    // The last button ends at 280 + 41 = 321, so a height of 325 keeps it whole.
    buttons->setMinimumHeight(325);
    BSearch->setEnabled(false);
    BSelect->hide();
    SG = new TXSQLGrid(client());
    SG->setObjectName(QStringLiteral("SG"));
    layout->addWidget(SG, 1);
    SubArea = new QWidget(client());
    SubArea->setObjectName(QStringLiteral("SubArea"));
    auto* subLayout = new QVBoxLayout(SubArea);
    subLayout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(SubArea, 1);

    connect(BSearch, &QPushButton::clicked, this, [this] { searchClicked(); });
    connect(BSelect, &QPushButton::clicked, this, [this] { Select(); });
    connect(BInsert, &QPushButton::clicked, this, [this] { OpenCad(coInsert); });
    connect(BUpdate, &QPushButton::clicked, this, [this] { OpenCad(coUpdate); });
    connect(BConsult, &QPushButton::clicked, this, [this] { OpenCad(coConsult); });
    connect(BDelete, &QPushButton::clicked, this, [this] { OpenCad(coDelete); });
    connect(BExit, &QPushButton::clicked, this, [this] { Close(false, false); });
    // Double-clicking selects only in a single-select grid. The click is posted to run after the
    // grid's event handling and goes through BSelect, so Select's checks apply.
    SG->OnDblClick = [this](TXCustomGrid*) {
        if (!SG->MultiSelect()) TXMainExec::instance().post(this, [this] { BSelect->click(); });
    };
    // The search button starts marked in red bold until a search runs. The two denials are lifted
    // by sessionReady and CallDataSet.
    MarkSearch();
    DenySearch();
    DenySelect();
}

void TFXSel::applyRights() {
    const TXFrameControl* fc = frameControl();
    const auto allowed = [&](const char* code) {
        // Without a frame control, every right counts as granted.
        return !fc || TXUserRights::instance().HasRight(fc->LocalRightsName, QLatin1String(code));
    };
    // The record buttons show only when a record-editing class is given; the search button depends
    // only on the PRO right.
    const bool cad = CadClass() != nullptr;
    BInsert->setVisible(cad && allowed("INC"));
    BUpdate->setVisible(cad && allowed("ALT"));
    BConsult->setVisible(cad && allowed("CON"));
    BDelete->setVisible(cad && allowed("EXC"));
    BSearch->setVisible(allowed("PRO"));
}

void TFXSel::Connected() {
    TFXFrameSession::Connected();
    applyRights();
    // Selecting is offered only to a frame that has a caller and no select denial left, so a frame
    // opened on its own never shows BSelect.
    BSelect->setVisible(callerFrame() != nullptr && selectDenies_ == 0);
}

// --- Counters

void TFXSel::DenySearch() {
    // Only the change from 0 to 1 touches the button, so nested denials need as many AllowSearch
    // calls, and an unmatched Allow throws.
    if (searchDenies_++ == 0) BSearch->setEnabled(false);
}

void TFXSel::AllowSearch() {
    if (searchDenies_ <= 0) throw XException(QStringLiteral("AllowSearch out of DenySearch"));
    if (--searchDenies_ == 0) BSearch->setEnabled(true);
}

void TFXSel::DenySelect() {
    if (selectDenies_++ == 0) BSelect->hide();
}

void TFXSel::AllowSelect() {
    if (selectDenies_ <= 0) throw XException(QStringLiteral("AllowSelect out of DenySelect"));
    if (--selectDenies_ == 0) BSelect->show();
}

// Lifts the select denial set by the constructor; a second call with no denial left throws.
void TFXSel::CallDataSet() {
    AllowSelect();
    if (callData().multiSelect()) SG->setMultiSelect(true);
}

// --- Caption

void TFXSel::GetCaption(QString& caption) {
    TFXFrameSession::GetCaption(caption);
    // Progress is added only while the session has open requests. For example, 250 of 1000 rows
    // loaded gives " 25%". The max keeps an empty count from dividing by zero, and with no grid
    // statement " ..." is shown.
    if (!Session().session() || !Session().session()->hasOpenRequests()) return;
    if (TXSQL* sql = SG->SQL())
        caption +=
            QStringLiteral(" %1%").arg(sql->loadedCount() * 100 / std::max(1, sql->recordCount()));
    else
        caption += QStringLiteral(" ...");
}

QWidget* TFXSel::SubScrollBox() {
    // When this selection sits inside another frame, the frames it opens go into that frame's sub
    // area.
    if (auto* host = qobject_cast<TFXFrame*>(container())) return host->SubScrollBox();
    return TFXFrameSession::SubScrollBox();
}

// --- Searching

void TFXSel::MarkSearch() {
    searchMarked_ = true;
    BSearch->setStyleSheet(QStringLiteral("font-weight: bold; color: #ff0000"));
}

void TFXSel::searchClicked() {
    // Clicking search only moves the focus to the grid; the query itself runs through RunSearch.
    if (!BSearch->isEnabled()) throw XException(QStringLiteral("Trying to search while denied"));
    SG->setFocus();
}

void TFXSel::RunSearch() {
    // Search stays denied until sessionSelect, sessionSQLError or an aborted structure allows it
    // again, so a second search cannot start while one runs.
    DenySearch();
    searchMarked_ = false;
    BSearch->setStyleSheet(QStringLiteral("font-weight: normal; color: black"));
    // The grid lets go of the old statement before it is freed and the new search runs.
    SG->setSQL(nullptr);
    Session().freeSQL(kGridId);
    Session().execSelect(kGridId);
    UpdateCaption();
}

bool TFXSel::RunSearchWith(TFSearchPageControl* search, TFOrderRadioGroup* order) {
    TXSQL& sql = Session().currentSQL();
    // Each applier fills the current statement, and a null one is skipped. On refusal the
    // statement is cleared so a partial query does not stay for the next use.
    if ((!search || search->Apply(sql)) && (!order || order->Apply(sql))) {
        RunSearch();
        return true;
    }
    sql.clear();
    sql.clearParams();
    return false;
}

void TFXSel::sessionReady() {
    AllowEdits();
    AllowSearch();
    UpdateCaption();
}

void TFXSel::sessionFetchStruct(const QString& id, TXSQL* sql, int count, bool& abort) {
    if (id != kGridId) return;
    UpdateCaption();
    const QString number =
        XLocale::settings().formatFloat(QStringLiteral("###,###,###,##0"), count);
    // Above kRefuseAbove rows the search is refused outright. Above kAskAbove the user must
    // confirm, and declining aborts it.
    if (count > kRefuseAbove) {
        XMessageSink::warning(QStringLiteral("Esta pesquisa retornará ") + number +
                              QStringLiteral(" registros.\r\nFaça uma pesquisa mais específica"));
        abort = true;
    } else if (count > kAskAbove) {
        abort = !XMessageSink::confirm(QStringLiteral("Esta pesquisa retornará ") + number +
                                       QStringLiteral(" registros.\r\nContinua?"));
    }
    // This starts the one-second throttle used by sessionFetch. The caption update is also posted,
    // so it runs after this handler.
    lastCaptionRefresh_ = QDateTime::currentDateTime();
    TXMainExec::instance().post(this, [this] { UpdateCaption(); });
    // Aborting lifts RunSearch's denial and leaves the grid without a statement.
    if (abort) {
        AllowSearch();
        return;
    }
    SG->setSQL(sql);
}

void TFXSel::sessionFetch(const QString& id, TXSQL* /*sql*/, int start, int count) {
    if (id != kGridId) return;
    SG->repaintRange(start, count);
    // Every batch is repainted, but the caption refreshes at most once a second while rows arrive.
    if (lastCaptionRefresh_.msecsTo(QDateTime::currentDateTime()) > 1000) {
        lastCaptionRefresh_ = QDateTime::currentDateTime();
        UpdateCaption();
    }
}

void TFXSel::sessionSelect(const QString& id, TXSQL* /*sql*/) {
    if (id != kGridId) return;
    SG->reselect();
    AllowSearch();
    UpdateCaption();
}

void TFXSel::sessionSQLError(const QString& id, const QString& error) {
    if (id != kGridId) return;
    XMessageSink::error(QStringLiteral("Erro:\r\n") + error);
    AllowSearch();
}

// --- Record-editing frames

const TXFrameClass* TFXSel::CadClass() {
    const TXFrameClass* cls = nullptr;
    if (TXSelControl* sc = selControl(); sc && sc->OnCadClass) sc->OnCadClass(sc, cls);
    return cls;
}

bool TFXSel::CheckOp(TCadOp op) {
    TXSQL* sql = SG->SQL();
    // Inserting needs a fully loaded grid. Every other operation needs a current row inside the
    // record count that is not an empty placeholder.
    if (op == coInsert) {
        if (sql && !sql->isComplete()) {
            XMessageSink::error(
                QStringLiteral("Aguarde a carga dos registros para fazer inclusões"));
            return false;
        }
    } else {
        const int row = SG->ItemIndex();
        if (!sql || row < 0 || row >= sql->recordCount() ||
            sql->rowState(row) == TXSQLRecord::Empty) {
            // A disabled search button means rows are still loading, which picks the second
            // message.
            XMessageSink::error(BSearch->isEnabled()
                                    ? QStringLiteral("Este registro está vazio")
                                    : QStringLiteral("Este registro ainda não foi carregado"));
            return false;
        }
    }
    bool allow = true;
    // OnCadCreating may still veto the operation by clearing allow.
    if (TXSelControl* sc = selControl(); sc && sc->OnCadCreating) sc->OnCadCreating(sc, op, allow);
    return allow;
}

TFXFrame* TFXSel::OpenCad(TCadOp op) {
    const TXFrameClass* cls = CadClass();
    if (!cls || !CheckOp(op)) return nullptr;
    // The frame opens inside SubScrollBox with empty parameters. Its mode is set before
    // CallCreated, and CadCreated then fills in the key.
    TFXFrame* frame = openFrame(*cls, this, TXDataList(), SubScrollBox(), CadDisplayMode());
    if (!frame) return nullptr;
    if (auto* cad = qobject_cast<TFXCad*>(frame)) cad->SetMode(op);
    CallCreated(frame, QString());
    CadCreated(frame, op);
    return frame;
}

void TFXSel::CadCreated(TFXFrame* cad, TCadOp op) {
    TXSelControl* sc = selControl();
    if (!sc) return;
    TXSQL* sql = SG->SQL();
    const int row = SG->ItemIndex();
    const bool arrived =
        sql && row >= 0 && row < sql->recordCount() && sql->rowState(row) != TXSQLRecord::Empty;
    // Together with the inner test, the key is copied only when a loaded row is current, whatever
    // the operation.
    if (op != coInsert || arrived) {
        if (sql && arrived) {
            // PrimaryKey is a ";" list of grid field names. Each current value is set as a
            // parameter from its text, and a name missing from the grid throws.
            for (const QString& name : sc->PrimaryKey.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const int field = sql->structure().findField(name.trimmed());
                if (field < 0)
                    throw XException(QStringLiteral("Column not found for field in primary key: ") +
                                     name);
                cad->parameters().set(
                    name.trimmed(),
                    XVariant::fromString(sql->recordList().value(row, field).toString()));
            }
        }
    }
    if (sc->OnCadCreated) sc->OnCadCreated(sc, cad);
}

void TFXSel::CalledClosed(TFXFrame* called) {
    TFXFrameSession::CalledClosed(called);
    auto* cad = qobject_cast<TFXCad*>(called);
    TXSQL* sql = SG->SQL();
    if (!cad || !cad->result() || !sql) return;
    MarkSearch();
    // The cursor is remembered so it can be restored when the record is not found; first() starts
    // the locate from the top.
    const int remembered = sql->cursor();
    sql->first();
    // the key of the record the frame showed, typed like the grid's own fields
    TXDataList key;
    if (TXSelControl* sc = selControl()) {
        for (QString name : sc->PrimaryKey.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            name = name.trimmed();
            const XVariant* v = cad->parameters().find(name);
            const int field = sql->structure().findField(name);
            // Names with no value in the frame or no grid field are skipped. Integer fields are
            // retyped from text so locate compares like types, e.g. "42" becomes 42.
            if (!v || v->isNullOrEmpty() || field < 0) continue;
            key.set(name, sql->structure().field(field).type() == sftInteger
                              ? XVariant::fromInt64(v->toString().toLongLong())
                              : *v);
        }
    }
    const bool found = key.count() > 0 && sql->recordCount() > 0 && sql->locate(key);
    // After an update, consult or delete whose key is not in the grid, only the cursor is
    // restored.
    if (cad->mode() != coInsert && !found) {
        sql->setCursor(remembered);
        return;
    }
    const bool sameClass = CadClass() && cad->metaObject()->className() == CadClass()->name;
    // A row is appended when the key is not found, or on an insert by the grid's own class even if
    // found. Otherwise the located row becomes current.
    if (!found || (cad->mode() == coInsert && sameClass)) {
        sql->insertRows(-1, 1, TXSQLRecord::Inserted);
        SG->setItemCount(sql->recordCount());
        SG->setItemIndex(sql->recordCount() - 1);
    } else {
        SG->setItemIndex(sql->cursor());
    }
    const int row = SG->ItemIndex();
    // A delete removes the row. Any other mode copies each grid field that also exists in the
    // frame's data-entry statement.
    if (cad->mode() == coDelete) {
        sql->deleteRow(row);
        SG->setItemCount(sql->recordCount());
    } else {
        const TXSQLStruct& grid = sql->structure();
        for (int f = 0; f < grid.fieldCount(); ++f) {
            const QString name = grid.field(f).name();
            if (TXSQL* rec = cad->DS.sql(cad->DE->Id());
                rec && rec->structure().findField(name) >= 0)
                sql->setValueAt(row, name, rec->value(name));
        }
    }
    SG->repaintRow(row);
    SG->repaintAll();
}

// --- Selecting for the caller

void TFXSel::Select() {
    TXSQL* sql = SG->SQL();
    // Nothing happens while select is hidden or disabled, the grid is empty, or no row is current.
    if (!BSelect->isEnabled() || BSelect->isHidden() || !sql || sql->recordCount() == 0 ||
        SG->ItemIndex() < 0)
        return;
    TXCallData& records = callData();
    const auto addRow = [&](int row) {
        records.append();
        for (int f = 0; f < sql->structure().fieldCount(); ++f)
            records.setValue(sql->structure().field(f).name(), sql->recordList().value(row, f));
    };
    // Multi-select appends every selected row in grid order and then rewinds the call data to its
    // first record; single select appends only the current row.
    if (records.multiSelect()) {
        for (int row = 0; row < sql->recordCount(); ++row)
            if (SG->isSelected(row)) addRow(row);
        records.rewind();
    } else {
        addRow(SG->ItemIndex());
    }
    // Closing with a true result lets the caller fill its entry from these records.
    Close(true, false);
}
