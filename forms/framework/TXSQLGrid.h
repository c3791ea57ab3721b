#pragma once
// The grid over a statement's rows while they are still arriving: rows not arrived are
// grey bands; arrived rows show the null string until the whole result is in, then their
// values. The current row moves the statement's cursor; ticks are the rows' marks.
#include "TXCustomGrid.h"

class TXSQL;

class TXSQLGrid : public TXCustomGrid {
    Q_OBJECT
public:
    explicit TXSQLGrid(QWidget* parent = nullptr);

    TXSQL* SQL() const { return sql_; }
    // nullptr clears the rows.
    void setSQL(TXSQL* sql);

    bool isSelected(int row) override;
    void setSelected(int row, bool state) override;

protected:
    bool checkAvailable(int row) override;
    XVariant readData(int column, int row) override;
    void changedRow(int oldRow, int newRow) override;

private:
    TXSQL& requireSQL() const;
    TXSQL* sql_ = nullptr;
    std::vector<int> fieldIndexes_;  // per column; -1 when the result lacks the field
};
