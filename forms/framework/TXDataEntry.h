#pragma once
// Binds a frame's controls to the fields of one record structure of a data source: values
// move both ways through edit controllers, focus changes run the frame's field checks
// (OnEditEnter / OnEditExit), and Valid runs every check on every record before a save.
//
// EditList: one binding a line, "control=field"; a line without "=" uses one name for both;
// the control "/" binds the field to no control. Unknown controls go to EditListErrors.
//
// Master and detail: a detail entry (DataEntry = its master) shows only the records linked to
// the master's current record: the fields its structure declares with a father link are
// filtered by the master's values of the linked fields. Activating, editing, deleting and
// checking cascade down; a new detail record takes the master's link values, and when a
// master's linked field changes (an id granted after the details were added) the detail
// records that carried the old value take the new one, so they are written under their master.
// Grids (TXGridDE) follow the entry's records and current record.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include "TXEditController.h"
#include "TXSQLStructDataType.h"

class TFXFrame;
class TXDataSource;
class TXGridDE;

class TXDataEntry : public QObject {
    Q_OBJECT
public:
    TXDataEntry(TFXFrame* frame, const QString& name);
    ~TXDataEntry() override;

    TXDataSource* DataSource() const { return dataSource_; }
    void setDataSource(TXDataSource* ds) { dataSource_ = ds; }
    const QString& Id() const { return id_; }
    void setId(const QString& id) { id_ = id; }
    // The master entry of a detail entry; raises "Circular DataEntry reference in " + name when
    // master is this entry or one of its details.
    TXDataEntry* DataEntry() const { return master_; }
    void setDataEntry(TXDataEntry* master);
    const std::vector<TXDataEntry*>& details() const { return details_; }
    const QString& EditList() const { return editList_; }
    void setEditList(const QString& list);
    const QString& EditListErrors() const { return editListErrors_; }
    bool Focused() const { return current_ != nullptr; }
    bool active() const { return active_; }
    bool editing() const { return editing_; }
    bool validating() const { return validating_; }

    void SetActive(bool on);
    void SetEditing(bool on);
    void LoadRecord();
    bool WriteCurrent(bool check);
    XVariant FieldValue(const QString& field) const;
    void SetFieldValue(const QString& field, const XVariant& value);
    int RecordIndex() const;
    void SetRecordIndex(int index);
    int RecordCount() const;
    void First() { SetRecordIndex(0); }
    void Next();
    bool InsertRecord(int position);
    void DeleteRecord();
    void DeleteAll();
    bool Valid();
    // Each bound control's tab stop becomes OnEditEnter's answer.
    void RefreshTabStops();
    bool hasControl(QWidget* control) const;
    // The control bound to a field, or nullptr.
    QWidget* controlOf(const QString& field) const;
    // The frame is being destroyed: the entry forgets it.
    void frameGone() { frame_ = nullptr; }
    // The records of the entry's statement were (re)loaded: filters by the master again, goes
    // to the first record and shows it; details follow.
    void ReloadRecords();
    // Grids register themselves to follow the records.
    void addGrid(TXGridDE* grid);
    void removeGrid(TXGridDE* grid);

    std::function<void(TXDataEntry* pde, const QString& pid)> OnCalledDataLoaded;
    std::function<void(TXDataEntry* pde, QWidget* e, bool& canfocus)> OnEditEnter;
    std::function<void(TXDataEntry* pde, QWidget* e, bool& valid)> OnEditExit;
    std::function<void(TXDataEntry* pde, QWidget* e, XVariant& value)> OnEditRead;
    std::function<void(TXDataEntry* pde, QWidget* e, XVariant& value)> OnEditWrite;
    std::function<void(TXDataEntry* pde)> OnEditsLoaded;
    std::function<void(TXDataEntry* pde, int oldpos)> OnRecordChanged;
    std::function<void(TXDataEntry* pde, int newpos, bool& Allow)> OnRecordChanging;
    std::function<void(TXDataEntry* pde)> OnRecordDeleting;
    std::function<void(TXDataEntry* pde)> OnRecordInserted;
    std::function<void(TXDataEntry* pde)> OnRecordsLoaded;
    std::function<void(TXDataEntry* pde, bool& valid)> OnValid;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QString field;
        std::unique_ptr<TXEditController> controller;
    };
    TXDataSource& source() const;
    Binding* bindingOf(QWidget* control);
    const Binding* bindingOfField(const QString& field) const;
    void writeIntoControl(Binding& b, XVariant value);
    XVariant readControl(Binding& b);
    bool canEnter(QWidget* control);
    bool exitCheck(QWidget* control);
    void clearControls();
    // The grids follow the records.
    void changed();
    // Writes a field of the current record; linked detail records follow a changed value.
    void store(const QString& field, const XVariant& value);
    // The statement of the entry is a select whose rows are still arriving.
    bool loading() const;
    // The type of one of the entry's fields: as declared, else as the statement has it.
    TXSQLStructDataType fieldType(const QString& field) const;
    // The declared fields that take a master field's value: (field, master field).
    std::vector<std::pair<QString, QString>> links() const;
    // Filters the records by the master's current record (not while rows arrive).
    void applyMasterFilter();
    // The master moved to another record or changed its editing state.
    void followMaster();
    void cascadeLink(const QString& masterField, const XVariant& old, const XVariant& now);

    QPointer<TFXFrame> frame_;
    TXDataSource* dataSource_ = nullptr;
    TXDataEntry* master_ = nullptr;
    std::vector<TXDataEntry*> details_;
    std::vector<QPointer<TXGridDE>> grids_;
    QString id_;
    QString editList_;
    QString editListErrors_;
    std::vector<Binding> bindings_;
    Binding* current_ = nullptr;
    XVariant enterValue_;
    bool active_ = false;
    bool editing_ = false;
    bool validating_ = false;
};
