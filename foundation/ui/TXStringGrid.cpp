/*
 * A QTableWidget whose columns are found by case-insensitive name from colName_, with header
 * titles and optional widths taken from colTitle_. Writes go through itemFor, which range-checks
 * and creates missing items. Reads tolerate missing items and unknown columns by answering empty
 * text or nullptr. Inserting and deleting rows calls OnInsertRow/OnDeleteRow once per row. Qt's
 * current-cell signal becomes an OnExitCell call followed by OnEnterCell, and Enter in the editor
 * moves to the next cell.
 */
#include "TXStringGrid.h"

#include <QHeaderView>

#include "XException.h"

namespace {
// Role under which a cell keeps its attached object.
constexpr int kObjectRole = Qt::UserRole + 1;
}  // namespace

TXStringGrid::TXStringGrid(QWidget* parent) : QTableWidget(parent) {
    // The exit callback runs before the enter callback, each only for a valid cell, so with no
    // previous cell (-1,-1) only OnEnterCell fires. The callbacks take column before row, the
    // reverse of Qt's signal order.
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int previousRow, int previousColumn) {
                if (previousRow >= 0 && previousColumn >= 0 && OnExitCell)
                    OnExitCell(*this, previousColumn, previousRow);
                if (row >= 0 && column >= 0 && OnEnterCell) OnEnterCell(*this, column, row);
            });
}

void TXStringGrid::setColName(const QStringList& names) {
    // Names are stored before the column count changes, so colIndex matches the new columns. All
    // headers are reset to blank, then the stored titles are reapplied, so titles set earlier
    // survive a change of names.
    colName_ = names;
    setColumnCount(int(names.size()));
    setHorizontalHeaderLabels(QStringList(names.size(), QString()));
    setColTitle(colTitle_);
}

void TXStringGrid::setColTitle(const QStringList& titles) {
    colTitle_ = titles;
    // Titles beyond the column count are kept in colTitle_ and applied when setColName later adds
    // columns.
    const int columns = std::min(columnCount(), int(titles.size()));
    for (int column = 0; column < columns; ++column) {
        const QString& entry = titles[column];
        const qsizetype separator = entry.indexOf(QLatin1Char(';'));
        // left(-1) gives the whole entry, so a title without ";" is used as is. "Nome;120" gives
        // the header "Nome" and width 120, while "Nome;x" keeps the current width because toInt
        // fails.
        setHorizontalHeaderItem(column, new QTableWidgetItem(entry.left(separator)));
        if (separator < 0) continue;
        bool ok = false;
        const int width = entry.mid(separator + 1).trimmed().toInt(&ok);
        if (ok && width >= 0) setColumnWidth(column, width);
    }
}

int TXStringGrid::colIndex(const QString& name) const {
    for (int column = 0; column < colName_.size(); ++column)
        if (colName_[column].compare(name, Qt::CaseInsensitive) == 0) return column;
    return -1;
}

int TXStringGrid::requireColumn(const QString& name) const {
    // Used by the writing methods, so an unknown name throws instead of being ignored.
    const int column = colIndex(name);
    if (column < 0)
        throw XException(QStringLiteral("Column ") + name + QStringLiteral(" not found em ") +
                         QString::fromLatin1(metaObject()->className()) + QLatin1Char(' ') +
                         objectName());
    return column;
}

QTableWidgetItem* TXStringGrid::itemFor(int column, int row) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        throw XException(QStringLiteral("Cell ") + QString::number(column) + QLatin1Char(',') +
                         QString::number(row) + QStringLiteral(" out of range em ") + objectName());
    // A QTableWidget cell starts without an item, so one is created here and handed to the table
    // with setItem.
    QTableWidgetItem* cellItem = item(row, column);
    if (!cellItem) {
        cellItem = new QTableWidgetItem;
        setItem(row, column, cellItem);
    }
    return cellItem;
}

QString TXStringGrid::cell(const QString& name, int row) const {
    // Qt's item() answers nullptr for an out-of-range index, so an unknown column (-1) or row
    // reads as empty text.
    const QTableWidgetItem* cellItem = item(row, colIndex(name));
    return cellItem ? cellItem->text() : QString();
}

void TXStringGrid::setCell(const QString& name, int row, const QString& text) {
    itemFor(requireColumn(name), row)->setText(text);
}

void TXStringGrid::setCurrentRowCell(const QString& name, const QString& text) {
    // With no current cell currentRow() is -1, and itemFor throws its out-of-range exception.
    itemFor(requireColumn(name), currentRow())->setText(text);
}

QObject* TXStringGrid::cellObject(int column, int row) const {
    const QTableWidgetItem* cellItem = item(row, column);
    // A cell without an attached object reads as nullptr. The item only stores the pointer.
    return cellItem ? cellItem->data(kObjectRole).value<QObject*>() : nullptr;
}

void TXStringGrid::setCellObject(int column, int row, QObject* object) {
    // The item is created if needed, so an object can be attached to a cell that has no text yet.
    itemFor(column, row)->setData(kObjectRole, QVariant::fromValue(object));
}

int TXStringGrid::findRow(const QString& name, const QString& text, int fromRow, int toRow) const {
    const int column = colIndex(name);
    if (column < 0) return -1;
    // A negative toRow means the last row, a larger one is clamped, and fromRow below 0 starts at
    // 0. On an empty grid last is -1 and nothing is scanned. Cells without an item compare as "",
    // so searching for "" can match them.
    const int last = toRow < 0 ? rowCount() - 1 : std::min(toRow, rowCount() - 1);
    for (int row = std::max(fromRow, 0); row <= last; ++row) {
        const QTableWidgetItem* cellItem = item(row, column);
        const QString value = cellItem ? cellItem->text() : QString();
        if (value.compare(text, Qt::CaseInsensitive) == 0) return row;
    }
    return -1;
}

void TXStringGrid::insertRows(int position, int count, bool blank) {
    if (count <= 0) return;
    const int rows = rowCount();
    // An out-of-range position appends: with 3 rows, position 7 or -1 inserts at 3.
    const int at = (position < 0 || position > rows) ? rows : position;
    for (int i = 0; i < count; ++i) insertRow(at);
    // Only texts are copied, not attached objects. The row pushed down from at+k now sits at
    // at+k+count, and the bound stops at rows appended at the end. With rows A,B,C,
    // insertRows(1,1,false) gives A,B,B,C.
    if (!blank) {
        // The rows that were at these positions are now below the new ones.
        for (int row = at; row < at + count && row + count < rowCount(); ++row)
            for (int column = 0; column < columnCount(); ++column)
                if (const QTableWidgetItem* source = item(row + count, column))
                    setItem(row, column, new QTableWidgetItem(source->text()));
    }
    // Called after every new row exists and its copied texts are in place.
    if (OnInsertRow)
        for (int row = at; row < at + count; ++row) OnInsertRow(*this, row);
}

void TXStringGrid::emptyRow(int row, bool freeObjects) {
    for (int column = 0; column < columnCount(); ++column) {
        // The object is deleted before its item is taken, because cellObject reads the pointer
        // from the item.
        if (freeObjects) delete cellObject(column, row);
        delete takeItem(row, column);
    }
}

void TXStringGrid::deleteRows(int row, int count, bool freeObjects) {
    const int first = std::max(row, 0);
    const int end = std::min(rowCount(), first + std::max(count, 0));
    // Deletes bottom-up so that rows still to delete keep their indices. OnDeleteRow sees each row
    // while it still holds its content. With 2 rows, deleteRows(0,5) clamps end to 2, removes row
    // 1 and only empties row 0.
    for (int current = end - 1; current >= first; --current) {
        if (OnDeleteRow) OnDeleteRow(*this, current);
        if (rowCount() == 1) {
            emptyRow(current, freeObjects);
        } else {
            if (freeObjects)
                for (int column = 0; column < columnCount(); ++column)
                    delete cellObject(column, current);
            removeRow(current);
        }
    }
}

int TXStringGrid::dataRowCount() const {
    // Any count other than one is answered as it is, zero included.
    if (rowCount() != 1) return rowCount();
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem* cellItem = item(0, column);
        if (cellItem && !cellItem->text().isEmpty()) return 1;
    }
    return 0;
}

void TXStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter ends the edit with SubmitModelCache; Tab, Escape and focus changes keep their
    // usual behaviour.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The base class receives NoHint in place of SubmitModelCache. The move to the next cell is
    // made only after the base class has closed the editor.
    QTableWidget::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter) moveToNextCell();
}

void TXStringGrid::moveToNextCell() {
    int row = currentRow();
    int column = currentColumn() + 1;
    // Past the last column, the move wraps to column 0 of the next row. On the last cell of the
    // last row the row is out of range, so the current cell stays.
    if (column >= columnCount()) {
        column = 0;
        ++row;
    }
    if (row < rowCount() && column < columnCount()) setCurrentCell(row, column);
}
