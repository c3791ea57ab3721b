#pragma once
// A statement and its cursor. It composes SQL text from parts (or takes it whole), carries
// typed named parameters and a transaction marker, is sent by a session as a command or a
// select, and then holds the rows that arrive, with a cursor, old values, marks and a
// filter. Write-back (applyUpdates) turns inserted, changed and deleted rows into INSERT,
// UPDATE and DELETE statements.

#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

#include "TXDataList.h"
#include "TXObject.h"
#include "TXSQLRecordList.h"
#include "TXSQLTransactionStatus.h"

class TXData;
class TXSQLCommandSink;

class TXSQL : public TXObject {
public:
    TXSQL() = default;
    TXSQL(const TXSQL&) = delete;
    TXSQL& operator=(const TXSQL&) = delete;
    // Leaves its master and releases its details.
    ~TXSQL() override;

    // --- Composing. Each call adds to one part of the text.
    void addSelect(const QString& item);  // "SELECT a,b"
    void addFrom(const QString& item);    // "FROM t,u"
    void addWhere(const QString& condition);
    void addGroupBy(const QString& item);  // "GROUP BY a,b"
    void addHaving(const QString& condition);
    void addOrderBy(const QString& item);  // "ORDER BY a,b"
    const QString& whereConnector() const { return whereConnector_; }
    void setWhereConnector(const QString& connector) { whereConnector_ = connector; }
    const QString& havingConnector() const { return havingConnector_; }
    void setHavingConnector(const QString& connector) { havingConnector_ = connector; }
    // Empties every part and the explicit text (the parameters stay).
    void clear();
    // Explicit text: when not empty it is sent instead of the parts.
    const QString& explicitSQL() const { return explicitSQL_; }
    void setSQL(const QString& text) { explicitSQL_ = text; }
    // The text sent: the explicit text, or the six parts joined by single blanks.
    QString sqlText() const;

    // --- Parameters. Each setter stores the entry type letter + name ("I" integer, "S"
    // string, "C" currency, "D" date-time, "E" float, "B" blob); a null (or empty) value
    // stores "*" + name with a null value instead.
    TXDataList& params() { return params_; }
    const TXDataList& params() const { return params_; }
    void clearParams() { params_.clear(); }
    void setParamString(const QString& name, const XVariant& value);
    void setParamString(const QString& name, const QString& value);
    void setParamInteger(const QString& name, const XVariant& value);
    void setParamInteger(const QString& name, qint32 value);
    void setParamCurrency(const QString& name, const XVariant& value);
    void setParamDateTime(const QString& name, const XVariant& value);
    void setParamDateTime(const QString& name, const QDateTime& value);
    void setParamFloat(const QString& name, const XVariant& value);
    void setParamFloat(const QString& name, double value);
    void setParamBlob(const QString& name, const XVariant& value);
    void setParamBlob(const QString& name, const QByteArray& value);
    // The setter that matches a field type; raises "Invalid parameter type for field " + name
    // for sftUnknown.
    void setParamForType(const QString& name, TXSQLStructDataType type, const XVariant& value);

    // --- What the session sets when sending.
    bool isSelect() const { return select_; }
    void setSelect(bool select) { select_ = select; }
    TXSQLTransactionStatus transactionStatus() const { return transactionStatus_; }
    void setTransactionStatus(TXSQLTransactionStatus status) { transactionStatus_ = status; }
    qint32 numericId() const { return numericId_; }
    void setNumericId(qint32 id) { numericId_ = id; }
    // The statement body of "COMMAND" and "SELECT".
    void writeBody(TXData& out) const;

    // --- Rows arriving for a select.
    // "FETCHSTRUCT": drops the rows, creates rowCount empty slots and loads the field list.
    void loadStructure(qint32 rowCount, TXData& fieldList);
    // "FETCH": decodes a row block; the cursor goes to the first row when the block starts
    // the result. Answers the block's start and count.
    std::pair<qint32, qint32> loadRowBlock(TXData& in);

    TXSQLRecordList& recordList() { return records_; }
    const TXSQLRecordList& recordList() const { return records_; }
    TXSQLStruct& structure() { return records_.structure(); }
    const TXSQLStruct& structure() const { return records_.structure(); }

    // --- Cursor.
    int recordCount(bool withHidden = false) const { return records_.count(withHidden); }
    int loadedCount() const { return records_.loadedCount(); }
    bool isComplete() const { return records_.isComplete(); }
    bool isFiltered() const { return records_.isFiltered(); }
    bool isBOF() const { return cursor_ < 0; }
    bool isEOF() const { return cursor_ >= recordCount() || recordCount() == 0; }
    void first() { cursor_ = 0; }
    void next() {
        if (!isEOF()) ++cursor_;
    }
    int cursor() const { return cursor_; }
    // Clamped to -1 .. record count.
    void setCursor(int position);

    // --- Values. Access to the current row before the first row raises
    // "Error accessing BOF", past the last "Error accessing EOF"; so does a row index outside
    // the rows. An unknown field name raises the structure's "Field [...] not found" error.
    const XVariant& value(const QString& field) const;
    // Null while that row has not arrived.
    const XVariant& valueAt(int row, const QString& field) const;
    // The value before the current row's first change (the current value when unchanged).
    const XVariant& oldValue(const QString& field) const;
    // The current row's first change saves its old values.
    void setValue(const QString& field, const XVariant& v);
    // Sets a value at a row without saving old values.
    void setValueAt(int row, const QString& field, const XVariant& v);
    quint8 mark() const { return records_.row(cursor_).mark; }
    void setMark(quint8 mark) { setMarkAt(cursor_, mark); }
    void setMarkAt(int row, quint8 mark) { records_.row(row).mark = mark; }
    TXSQLRecord::State rowState(int row) const { return records_.row(row).state; }
    TXSQLRecord& record(int row) { return records_.row(row); }

    // Inserts rows with null values at position (-1: at the end); the cursor moves to the
    // first of them.
    void insertRows(int position = -1, int count = 1,
                    TXSQLRecord::State state = TXSQLRecord::Inserted);
    // Deletes the row at position (-1: the current row); the cursor keeps its index.
    void deleteRow(int position = -1);

    // Moves forward from the current row to the first row whose values equal every pair
    // (names that are not fields are ignored); the cursor stays put when none matches.
    bool locate(const TXDataList& values);
    // Whether any row matches, searching from the first row; the cursor does not move.
    bool exists(const TXDataList& values) const;

    // Pushes the cursor; with suspendFilter an active filter is turned off until the
    // matching restore turns it on again.
    void saveCursor(bool suspendFilter = false);
    // Pops the cursor; raises when nothing was saved.
    void restoreCursor();

    // Filter (see TXSQLRecordList); the cursor goes to the first row after a change.
    TXDataList& filterValues() { return records_.filterValues(); }
    void setFiltered(bool on);

    // --- Master and detail statements.
    // Makes master this statement's master (nullptr unlinks); refuses, answering false,
    // a link that would make a cycle.
    bool setMaster(TXSQL* master);
    TXSQL* master() const { return master_; }
    const std::vector<TXSQL*>& details() const { return details_; }
    // Unlinks every detail.
    void clearDetails();

    // --- Write-back through a session component. The deleted pass deletes the server rows
    // that were deleted here; the other pass inserts inserted rows and updates loaded rows.
    // A structure with rows to update or delete and no key to find them by raises before
    // anything is sent.
    void applyUpdates(TXSQLCommandSink& sink, bool deletedPass);

private:
    struct SavedCursor {
        int position;
        bool filterSuspended;
    };

    void setParam(QChar letter, const QString& name, const XVariant& value);
    int findRow(const TXDataList& values, int from) const;
    void writeDeletedRows(TXSQLCommandSink& sink);
    void writeRows(TXSQLCommandSink& sink);

    TXSQL* master_ = nullptr;
    std::vector<TXSQL*> details_;
    TXDataList params_;
    int cursor_ = -1;
    std::vector<SavedCursor> savedCursors_;
    TXSQLRecordList records_;
    QString selectList_;
    QString from_;
    QString where_;
    QString whereConnector_ = QStringLiteral("AND");
    QString groupBy_;
    QString having_;
    QString havingConnector_ = QStringLiteral("AND");
    QString orderBy_;
    QString explicitSQL_;
    bool select_ = false;
    TXSQLTransactionStatus transactionStatus_ = tsNone;
    qint32 numericId_ = -1;
};
