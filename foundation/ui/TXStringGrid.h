#pragma once
// A string grid whose columns are addressed by name.
//
// Rows: the horizontal header plays the part of the title row, so row 0 is the first data
// row and rowCount() is the number of rows that can hold data. The grid keeps at least one
// data row once it has rows: deleting the last one empties its cells instead, and a single
// row with every cell empty is not counted by dataRowCount().
//
// Each cell may carry an attached object (not owned by the grid unless deleteRows is asked
// to free it). Enter in the in-place editor commits and moves to the next cell, wrapping
// to the first column of the next row.

#include <QStringList>
#include <QTableWidget>
#include <functional>

class TXStringGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit TXStringGrid(QWidget* parent = nullptr);

    // Column names in column order; setting them sets the number of columns (names are
    // matched without regard to case).
    const QStringList& colName() const { return colName_; }
    void setColName(const QStringList& names);
    // Per column the header title, optionally followed by ";" and the column width.
    const QStringList& colTitle() const { return colTitle_; }
    void setColTitle(const QStringList& titles);

    // Index of a named column, -1 when none.
    int colIndex(const QString& name) const;

    // Cell of a row by column name; an unknown column reads as "" and raises on writing.
    QString cell(const QString& name, int row) const;
    void setCell(const QString& name, int row, const QString& text);
    // Sets a cell of the current row; raises "Column <name> not found em <class> <objectName>".
    void setCurrentRowCell(const QString& name, const QString& text);

    // Object attached to a cell (nullptr when none).
    QObject* cellObject(int column, int row) const;
    void setCellObject(int column, int row, QObject* object);

    // First row from fromRow to toRow (-1: the last row) whose cell in the named column
    // equals text without regard to case; -1 when none.
    int findRow(const QString& name, const QString& text, int fromRow = 0, int toRow = -1) const;

    // Inserts count rows at position (-1: at the end), moving later rows down. With blank
    // false the new rows start as copies of the texts of the rows they pushed down.
    void insertRows(int position, int count = 1, bool blank = true);
    // Deletes count rows from row on, optionally deleting the objects attached to their
    // cells; when no row would be left, the first remaining one is emptied instead.
    void deleteRows(int row, int count = 1, bool freeObjects = false);
    // Rows holding data: rowCount(), except that a single empty row counts as none.
    int dataRowCount() const;

    std::function<void(TXStringGrid& sender, int row)> OnDeleteRow;
    std::function<void(TXStringGrid& sender, int column, int row)> OnEnterCell;
    std::function<void(TXStringGrid& sender, int column, int row)> OnExitCell;
    std::function<void(TXStringGrid& sender, int row)> OnInsertRow;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int requireColumn(const QString& name) const;
    QTableWidgetItem* itemFor(int column, int row);
    void emptyRow(int row, bool freeObjects);
    void moveToNextCell();

    QStringList colName_;
    QStringList colTitle_;
};
