#pragma once
// The grid of a data entry: one row per record of the entry (the detail records of the
// master's current record, for a detail entry), columns from the grid script. The grid's
// current row and the entry's current record move together; a double click moves the entry
// to the clicked row and focuses FirstControl. InsertRecord and DeleteRecord work on the
// entry and put the focus back where the user edits.
#include <QPointer>
#include "TXCustomGrid.h"

class TXDataEntry;

class TXGridDE : public TXCustomGrid {
    Q_OBJECT
public:
    explicit TXGridDE(QWidget* parent = nullptr);
    ~TXGridDE() override;

    TXDataEntry* DataEntry() const { return entry_; }
    void setDataEntry(TXDataEntry* entry);
    QWidget* FirstControl() const { return firstControl_; }
    void setFirstControl(QWidget* control) { firstControl_ = control; }

    // Inserts a record at position (-1: after the last), makes it current and focuses
    // FirstControl; false when the entry refused.
    bool InsertRecord(int position);
    // Deletes the current record and focuses FirstControl (the grid when none is left).
    void DeleteRecord();

    // The entry's records or current record changed.
    void entryChanged();

protected:
    bool checkAvailable(int row) override;
    XVariant readData(int column, int row) override;
    bool enterRow(int oldRow, int newRow) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void focusFirstControl();

    QPointer<TXDataEntry> entry_;
    QPointer<QWidget> firstControl_;
    bool syncing_ = false;  // the grid and the entry are being brought together
};
