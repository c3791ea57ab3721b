/*
 * Binds a TXCustomGrid to a TXDataEntry: the grid registers itself with the entry, reads cells
 * straight from the SQL that the entry's data source holds for the entry's id, and moves the entry
 * when the user changes row. syncing_ is set while one side follows the other, so a nested
 * entryChanged only repaints and enterRow leaves the entry alone, keeping the two from driving
 * each other in a loop.
 */
#include "TXGridDE.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

#include "TFXFrame.h"
#include "TXDataEntry.h"
#include "TXDataSource.h"
#include "TXMainExec.h"

TXGridDE::TXGridDE(QWidget* parent) : TXCustomGrid(parent) {}

TXGridDE::~TXGridDE() {
    // Unregisters so the entry keeps no pointer to a destroyed grid.
    if (entry_) entry_->removeGrid(this);
}

void TXGridDE::setDataEntry(TXDataEntry* entry) {
    if (entry_) entry_->removeGrid(this);
    entry_ = entry;
    if (entry_) entry_->addGrid(this);
    entryChanged();
}

void TXGridDE::entryChanged() {
    if (syncing_) {
        repaintAll();
        return;
    }
    const QScopedValueRollback guard(syncing_, true);
    // With no entry, data source or SQL, the grid shows no rows and no current row.
    const bool ready = entry_ && entry_->DataSource() && entry_->DataSource()->sql(entry_->Id());
    setItemCount(ready ? entry_->RecordCount() : 0);
    setItemIndex(ready ? entry_->RecordIndex() : -1);
    repaintAll();
}

bool TXGridDE::checkAvailable(int row) {
    TXSQL* sql = entry_ && entry_->DataSource() ? entry_->DataSource()->sql(entry_->Id()) : nullptr;
    // A row marked Empty counts as unavailable even when it lies inside the record count.
    return sql && row >= 0 && row < sql->recordCount() && sql->rowState(row) != TXSQLRecord::Empty;
}

XVariant TXGridDE::readData(int column, int row) {
    TXSQL* sql = entry_ && entry_->DataSource() ? entry_->DataSource()->sql(entry_->Id()) : nullptr;
    if (!sql || row < 0 || row >= sql->recordCount() || column < 0 ||
        column >= int(columns().size()))
        return XVariant::null();
    // The column's field is looked up by name on each read; a name the structure lacks shows null.
    const int field = sql->structure().findField(columns()[size_t(column)].field);
    return field < 0 ? XVariant::null() : sql->recordList().value(row, field);
}

bool TXGridDE::enterRow(int oldRow, int newRow) {
    if (!TXCustomGrid::enterRow(oldRow, newRow)) return false;
    if (syncing_ || !entry_) return true;
    const QScopedValueRollback guard(syncing_, true);
    entry_->SetRecordIndex(newRow);
    // False when the entry's index did not become newRow, e.g. when the entry refused the move.
    return entry_->RecordIndex() == newRow;
}

void TXGridDE::mouseDoubleClickEvent(QMouseEvent* event) {
    TXCustomGrid::mouseDoubleClickEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0) return;
    // The lambda checks entry_ again: it is a QPointer and may have been cleared before the lambda
    // runs.
    TXMainExec::instance().post(this, [this, row] {
        if (!entry_) return;
        entry_->SetRecordIndex(row);
        focusFirstControl();
    });
}

bool TXGridDE::InsertRecord(int position) {
    if (!entry_ || !entry_->InsertRecord(position)) return false;
    focusFirstControl();
    return true;
}

void TXGridDE::DeleteRecord() {
    if (!entry_) return;
    entry_->DeleteRecord();
    // With no record left there is nothing to edit, so the grid itself takes the focus.
    if (entry_->RecordCount() > 0)
        focusFirstControl();
    else
        setFocus();
}

void TXGridDE::focusFirstControl() {
    if (firstControl_ && firstControl_->isEnabled() && firstControl_->isVisible())
        firstControl_->setFocus();
}
