/*
 * Adapts a TXSQL statement to TXCustomGrid. setSQL sizes the rows from the record count. readData
 * maps each column to a result field through an index cache that is built when first needed. The
 * current row and the ticks are copied into the statement's cursor and its record marks.
 */
#include "TXSQLGrid.h"

#include "TXSQL.h"
#include "XException.h"

TXSQLGrid::TXSQLGrid(QWidget* parent) : TXCustomGrid(parent) {}

TXSQL& TXSQLGrid::requireSQL() const {
    if (!sql_) throw XException(QStringLiteral("SQL not defined in TXSQLGrid ") + objectName());
    return *sql_;
}

void TXSQLGrid::setSQL(TXSQL* sql) {
    sql_ = sql;
    fieldIndexes_.clear();
    // Emptying the cache makes readData look the fields up again in the new statement's structure.
    setItemCount(sql ? sql->recordCount() : 0);
}

bool TXSQLGrid::checkAvailable(int row) {
    if (!sql_ || row < 0 || row >= sql_->recordCount()) return false;
    return sql_->rowState(row) != TXSQLRecord::Empty;
}

XVariant TXSQLGrid::readData(int column, int row) {
    // Until the whole result is in, every cell reads null, even on rows that have arrived.
    if (!sql_ || !sql_->isComplete()) return XVariant::null();
    // the field list arrives with the result, so the indexes are looked up on first use
    if (fieldIndexes_.size() != columns().size()) {
        fieldIndexes_.clear();
        for (const TXGridCol& col : columns())
            fieldIndexes_.push_back(sql_->structure().findField(col.field));
    }
    const int field = fieldIndexes_[size_t(column)];
    if (field < 0 || row >= sql_->recordCount()) return XVariant::null();
    return sql_->recordList().value(row, field);
}

void TXSQLGrid::changedRow(int oldRow, int newRow) {
    if (sql_) sql_->setCursor(newRow);
    TXCustomGrid::changedRow(oldRow, newRow);
}

bool TXSQLGrid::isSelected(int row) {
    TXSQL& sql = requireSQL();
    return row >= 0 && row < sql.recordCount() && sql.record(row).mark != 0;
}

void TXSQLGrid::setSelected(int row, bool state) {
    TXSQL& sql = requireSQL();
    // Returning early leaves the mark and the base grid untouched when the row already has that
    // state.
    if (isSelected(row) == state) return;
    sql.setMarkAt(row, state ? 1 : 0);
    TXCustomGrid::setSelected(row, state);
}
