/*
 * Builds one SQL statement, either from clause parts or as explicit text, with typed named
 * parameters, and then holds the rows fetched for it behind a cursor. The add helpers append to
 * one string per clause, and sqlText joins them; every parameter setter ends in setParam, which
 * prefixes the name with a type letter. Row access goes through the record list at the cursor,
 * which loadRowBlock, insertRows, deleteRow, locate and setFiltered move. applyUpdates turns the
 * filter off and saves the cursor, composes each INSERT, UPDATE or DELETE in the sink's current
 * statement and sends it, then restores the cursor even when a step throws. A master link is kept
 * on both sides, in master_ and in the master's details_.
 */
#include "TXSQL.h"

#include <QStringList>
#include <algorithm>

#include "SQLStatementBody.h"
#include "TXData.h"
#include "TXSQLCommandSink.h"
#include "XDateTime.h"
#include "XException.h"

namespace {

// "SELECT a" then ",b": the keyword starts the part, later items are joined by commas.
void addListItem(QString& part, const QString& keyword, const QString& item) {
    // Example: an empty part with keyword "SELECT " and item "a" becomes "SELECT a"; a following
    // "b" makes it "SELECT a,b".
    part += part.isEmpty() ? keyword + item : QStringLiteral(",") + item;
}

// Conditions: "(" opens a group, ")" closes it, any other text is added in parentheses,
// joined by the connector unless it follows an opening parenthesis.
void addCondition(QString& part, const QString& keyword, const QString& connector,
                  const QString& condition) {
    // An empty condition adds nothing, not even the keyword.
    if (condition.isEmpty()) return;
    if (condition == QStringLiteral(")")) {
        part += QStringLiteral(")");
        return;
    }
    // Trace: "a" gives "WHERE (a)"; "(" gives "WHERE (a) AND ("; "b" follows "(" so it gets no
    // connector: "WHERE (a) AND ( (b)"; "c" adds " AND (c)"; ")" closes the group.
    if (part.isEmpty())
        part = keyword;
    else if (!part.endsWith(QLatin1Char('(')))
        part += QLatin1Char(' ') + connector;
    part += condition == QStringLiteral("(") ? QStringLiteral(" (")
                                             : QStringLiteral(" (") + condition + QLatin1Char(')');
}

// A key condition of write-back: a parameter for a value, IS NULL for a null (a comparison
// with NULL would never match).
QString keyCondition(TXSQL& out, const TXSQLStructField& field, const QString& paramName,
                     const XVariant& value) {
    // No parameter is set in the null case, so the statement carries no entry for this name.
    if (value.isNullOrEmpty()) return field.name() + QStringLiteral(" IS NULL");
    // The parameter type follows the field type, so a field of type sftUnknown raises here.
    out.setParamForType(paramName, field.type(), value);
    return field.name() + QStringLiteral("=:") + paramName;
}

// Starts composing a write-back statement in the sink's current statement.
TXSQL& freshStatement(TXSQLCommandSink& sink) {
    TXSQL& out = sink.currentSQL();
    // clear keeps the parameters, so clearParams is also needed; otherwise the previous row's
    // parameters would be sent with this statement.
    out.clear();
    out.clearParams();
    return out;
}

// Shared null value stored under every "*" + name entry.
const XVariant kNull = XVariant::null();

}  // namespace

TXSQL::~TXSQL() {
    // Removes this statement from its master's details and clears each detail's master_, so no
    // remaining statement points at this one.
    setMaster(nullptr);
    clearDetails();
}

void TXSQL::addSelect(const QString& item) {
    addListItem(selectList_, QStringLiteral("SELECT "), item);
}
void TXSQL::addFrom(const QString& item) {
    addListItem(from_, QStringLiteral("FROM "), item);
}
void TXSQL::addGroupBy(const QString& item) {
    addListItem(groupBy_, QStringLiteral("GROUP BY "), item);
}
void TXSQL::addOrderBy(const QString& item) {
    addListItem(orderBy_, QStringLiteral("ORDER BY "), item);
}

void TXSQL::addWhere(const QString& condition) {
    addCondition(where_, QStringLiteral("WHERE"), whereConnector_, condition);
}

void TXSQL::addHaving(const QString& condition) {
    addCondition(having_, QStringLiteral("HAVING"), havingConnector_, condition);
}

void TXSQL::clear() {
    selectList_.clear();
    from_.clear();
    where_.clear();
    groupBy_.clear();
    having_.clear();
    orderBy_.clear();
    explicitSQL_.clear();
}

QString TXSQL::sqlText() const {
    if (!explicitSQL_.isEmpty()) return explicitSQL_;
    // Empty parts still count as items: "SELECT a" and "FROM t" with four empty parts give "SELECT
    // a FROM t" followed by four blanks.
    return QStringList{selectList_, from_, where_, groupBy_, having_, orderBy_}.join(
        QLatin1Char(' '));
}

void TXSQL::setParam(QChar letter, const QString& name, const XVariant& value) {
    // Example: letter 'I' and name "id" store the entry "Iid".
    params_.set(QString(letter) + name, value);
}

void TXSQL::setParamString(const QString& name, const XVariant& value) {
    if (value.isNullOrEmpty()) return setParam(QLatin1Char('*'), name, kNull);
    // A string value passes its raw bytes through; any other kind is converted with toString.
    setParam(QLatin1Char('S'), name,
             value.kind() == XVariant::Kind::String ? XVariant::fromBytes(value.rawBytes())
                                                    : XVariant::fromString(value.toString()));
}

void TXSQL::setParamString(const QString& name, const QString& value) {
    setParamString(name, XVariant::fromString(value));
}

void TXSQL::setParamInteger(const QString& name, const XVariant& value) {
    if (value.isNullOrEmpty()) return setParam(QLatin1Char('*'), name, kNull);
    setParam(QLatin1Char('I'), name, XVariant::fromInt(value.toInt()));
}

void TXSQL::setParamInteger(const QString& name, qint32 value) {
    setParamInteger(name, XVariant::fromInt(value));
}

void TXSQL::setParamCurrency(const QString& name, const XVariant& value) {
    if (value.isNullOrEmpty()) return setParam(QLatin1Char('*'), name, kNull);
    setParam(QLatin1Char('C'), name, XVariant::fromCurrencyScaled(value.toCurrencyScaled()));
}

void TXSQL::setParamDateTime(const QString& name, const XVariant& value) {
    if (value.isNullOrEmpty()) return setParam(QLatin1Char('*'), name, kNull);
    // The value is converted through toExtended and stored as a date value.
    setParam(QLatin1Char('D'), name, XVariant::fromDate(value.toExtended()));
}

void TXSQL::setParamDateTime(const QString& name, const QDateTime& value) {
    // An invalid QDateTime becomes null, so it is stored as "*" + name.
    setParamDateTime(name, value.isValid() ? XVariant::fromDateTime(value) : kNull);
}

void TXSQL::setParamFloat(const QString& name, const XVariant& value) {
    if (value.isNullOrEmpty()) return setParam(QLatin1Char('*'), name, kNull);
    setParam(QLatin1Char('E'), name, XVariant::fromDouble(value.toExtended()));
}

void TXSQL::setParamFloat(const QString& name, double value) {
    setParamFloat(name, XVariant::fromDouble(value));
}

void TXSQL::setParamBlob(const QString& name, const XVariant& value) {
    if (value.isNullOrEmpty()) return setParam(QLatin1Char('*'), name, kNull);
    setParam(QLatin1Char('B'), name, XVariant::fromBytes(value.toBytes()));
}

void TXSQL::setParamBlob(const QString& name, const QByteArray& value) {
    setParamBlob(name, XVariant::fromBytes(value));
}

void TXSQL::setParamForType(const QString& name, TXSQLStructDataType type, const XVariant& value) {
    switch (type) {
        case sftString:
            return setParamString(name, value);
        case sftInteger:
            return setParamInteger(name, value);
        case sftCurrency:
            return setParamCurrency(name, value);
        case sftFloat:
            return setParamFloat(name, value);
        case sftDateTime:
            return setParamDateTime(name, value);
        case sftBlob:
            return setParamBlob(name, value);
        case sftUnknown:
            break;
    }
    // Reached for sftUnknown and for any value outside the listed cases.
    throw XException(QStringLiteral("Invalid parameter type for field ") + name);
}

void TXSQL::writeBody(TXData& out) const {
    SQLStatementBody::write(out, sqlText(), transactionStatus_, params_);
}

void TXSQL::loadStructure(qint32 rowCount, TXData& fieldList) {
    // clearRows also turns the filter off and resets the loaded count. The cursor then goes to
    // BOF, and empty slots are created for the rows the server will send.
    records_.clearRows();
    cursor_ = -1;
    records_.createSlots(rowCount);
    records_.structure().loadFieldList(fieldList);
}

std::pair<qint32, qint32> TXSQL::loadRowBlock(TXData& in) {
    const auto block = records_.loadRowBlock(in);
    // Only a non-empty block starting at row 0 moves the cursor; later blocks leave it where it
    // is.
    if (block.first == 0 && block.second > 0) cursor_ = 0;
    return block;
}

void TXSQL::setCursor(int position) {
    // -1 means BOF and recordCount() means EOF. Example: with 5 rows, setCursor(9) gives 5 and
    // setCursor(-4) gives -1.
    cursor_ = std::clamp(position, -1, recordCount());
}

const XVariant& TXSQL::value(const QString& field) const {
    return valueAt(cursor_, field);
}

const XVariant& TXSQL::valueAt(int row, const QString& field) const {
    // fieldIndex raises for an unknown name; row bounds are checked by the record list.
    const int index = structure().fieldIndex(field);
    return records_.value(row, index);
}

const XVariant& TXSQL::oldValue(const QString& field) const {
    const int index = structure().fieldIndex(field);
    return records_.row(cursor_).oldValue(index);
}

void TXSQL::setValue(const QString& field, const XVariant& v) {
    // keepOld true makes the first change copy the row's values into its old values.
    records_.setValue(cursor_, structure().fieldIndex(field), v, true);
}

void TXSQL::setValueAt(int row, const QString& field, const XVariant& v) {
    records_.setValue(row, structure().fieldIndex(field), v, false);
}

void TXSQL::insertRows(int position, int count, TXSQLRecord::State state) {
    // A position outside the rows appends at the end; the cursor takes the index the list returns.
    cursor_ = records_.insertRows(position, count, state);
}

void TXSQL::deleteRow(int position) {
    const int at = position < 0 ? cursor_ : position;
    records_.deleteRow(at);
    // Trace with rows 0..4 and cursor 2: deleteRow(2) sets the cursor to 1, and next moves it back
    // to 2, the former row 3. With cursor 3, deleteRow(1) gives 2, the same row. A cursor below
    // the deleted row is unchanged.
    if (cursor_ >= at) {
        const bool wasOnDeletedRow = cursor_ == at;
        --cursor_;
        if (wasOnDeletedRow) next();
    }
}

int TXSQL::findRow(const TXDataList& values, int from) const {
    std::vector<std::pair<int, const XVariant*>> wanted;
    // Field names are resolved once; names that are not fields are skipped. An empty list
    // therefore matches the first row searched.
    for (int i = 0; i < values.count(); ++i) {
        const int field = structure().findField(values.name(i));
        if (field >= 0) wanted.emplace_back(field, &values.valueAt(i));
    }
    // A start below 0, such as the BOF cursor -1, searches from row 0.
    for (int row = std::max(from, 0); row < recordCount(); ++row) {
        const bool matches = std::all_of(wanted.begin(), wanted.end(), [&](const auto& w) {
            return records_.value(row, w.first) == *w.second;
        });
        if (matches) return row;
    }
    return -1;
}

bool TXSQL::locate(const TXDataList& values) {
    // The search starts at the current row, so a matching current row is found again.
    const int row = findRow(values, cursor_);
    if (row >= 0) cursor_ = row;
    return row >= 0;
}

bool TXSQL::exists(const TXDataList& values) const {
    return findRow(values, 0) >= 0;
}

void TXSQL::saveCursor(bool suspendFilter) {
    // The filter is suspended only when it is active, so the restore never turns on a filter that
    // was off.
    const bool suspend = suspendFilter && isFiltered();
    savedCursors_.push_back({cursor_, suspend});
    // setFiltered moves the cursor to row 0, or to -1 when there are no rows; the saved position
    // is restored later.
    if (suspend) setFiltered(false);
}

void TXSQL::restoreCursor() {
    if (savedCursors_.empty()) throw XException(QStringLiteral("No saved cursor to restore"));
    const SavedCursor saved = savedCursors_.back();
    savedCursors_.pop_back();
    // The filter is turned back on before setCursor, so the saved index again refers to the
    // filtered rows it was taken from.
    if (saved.filterSuspended && !isFiltered()) setFiltered(true);
    setCursor(saved.position);
}

void TXSQL::setFiltered(bool on) {
    records_.setFiltered(on);
    // Rows move between the visible and hidden lists, so the old index no longer means the same
    // row.
    cursor_ = recordCount() > 0 ? 0 : -1;
}

bool TXSQL::setMaster(TXSQL* master) {
    // Walks up from the new master; finding this statement, including master == this, means the
    // link would close a cycle.
    for (const TXSQL* s = master; s; s = s->master_)
        if (s == this) return false;
    // Unlinking from the old master first means setting the same master twice leaves one entry in
    // its details.
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    if (master_) master_->details_.push_back(this);
    return true;
}

void TXSQL::clearDetails() {
    // Each detail's master_ is cleared directly, without going through setMaster, because details_
    // is emptied as a whole right after.
    for (TXSQL* d : details_) d->master_ = nullptr;
    details_.clear();
}

void TXSQL::applyUpdates(TXSQLCommandSink& sink, bool deletedPass) {
    // The filter is suspended so that hidden rows are written back too.
    saveCursor(true);
    try {
        if (deletedPass)
            writeDeletedRows(sink);
        else
            writeRows(sink);
    } catch (...) {
        // The cursor is restored before rethrowing, so the saved-cursor stack stays balanced.
        restoreCursor();
        throw;
    }
    restoreCursor();
}

void TXSQL::writeDeletedRows(TXSQLCommandSink& sink) {
    const TXSQLStruct& st = structure();
    const int rows = records_.deletedCount();
    // With no deleted rows, the missing-key check is skipped.
    if (rows == 0) return;
    if (!st.hasKeyField())
        throw XException(QStringLiteral("Can't write back deleted rows of ") + st.tableName() +
                         QStringLiteral(": no key field"));
    for (int r = 0; r < rows; ++r) {
        const TXSQLRecord& row = records_.deletedRow(r);
        TXSQL& out = freshStatement(sink);
        QStringList conditions;
        for (int f = 0; f < st.fieldCount(); ++f) {
            const TXSQLStructField& field = st.field(f);
            if (!field.isKey()) continue;
            // the key as the server knows it: a key changed here before deleting would
            // otherwise delete another row
            conditions << keyCondition(out, field, field.name(), row.oldValue(f));
        }
        out.setSQL(QStringLiteral("DELETE FROM ") + st.tableName() + QStringLiteral(" WHERE ") +
                   conditions.join(QStringLiteral(" AND ")));
        // An empty id asks the sink for its automatic id.
        sink.execCommand(QString());
    }
}

void TXSQL::writeRows(TXSQLCommandSink& sink) {
    const TXSQLStruct& st = structure();
    std::vector<int> savable, savableKeys;
    for (int f = 0; f < st.fieldCount(); ++f) {
        if (!st.field(f).isSavable()) continue;
        savable.push_back(f);
        if (st.field(f).isKey()) savableKeys.push_back(f);
    }
    const int rows = recordCount();
    // Inserted rows need no key, but a Loaded row is updated by its key, so any Loaded row raises
    // before a statement is sent.
    if (savableKeys.empty() && !savable.empty()) {
        for (int r = 0; r < rows; ++r)
            if (records_.row(r).state == TXSQLRecord::Loaded)
                throw XException(QStringLiteral("Can't write back changed rows of ") +
                                 st.tableName() + QStringLiteral(": no key field"));
    }
    if (savable.empty()) return;  // nothing to insert or set
    for (int r = 0; r < rows; ++r) {
        // The cursor walks every row during write-back; applyUpdates restores it afterwards.
        setCursor(r);
        const TXSQLRecord& row = records_.row(r);
        // Empty slots never arrived and are skipped. Every other row that is not Inserted is
        // Loaded and gets an UPDATE, whether or not it was changed.
        if (row.state == TXSQLRecord::Empty) continue;
        TXSQL& out = freshStatement(sink);
        if (row.state == TXSQLRecord::Inserted) {
            QStringList names, values;
            for (int f : savable) {
                const TXSQLStructField& field = st.field(f);
                const XVariant& v = records_.value(r, f);
                names << field.name();
                // A null or empty value is written as the literal NULL, with no parameter.
                if (v.isNullOrEmpty()) {
                    values << QStringLiteral("NULL");
                } else {
                    out.setParamForType(field.name(), field.type(), v);
                    values << QStringLiteral(":") + field.name();
                }
            }
            // Example: fields a and b, with b null, give "INSERT INTO t (a,b) Values (:a,NULL)".
            out.setSQL(QStringLiteral("INSERT INTO ") + st.tableName() + QStringLiteral(" (") +
                       names.join(QLatin1Char(',')) + QStringLiteral(") Values (") +
                       values.join(QLatin1Char(',')) + QStringLiteral(")"));
        } else {
            QStringList sets, conditions;
            for (int f : savable) {
                const TXSQLStructField& field = st.field(f);
                const XVariant& v = records_.value(r, f);
                if (v.isNullOrEmpty()) {
                    sets << field.name() + QStringLiteral("=NULL");
                } else {
                    out.setParamForType(field.name(), field.type(), v);
                    sets << field.name() + QStringLiteral("=:") + field.name();
                }
            }
            for (int f : savableKeys) {
                const TXSQLStructField& field = st.field(f);
                const XVariant& old = row.oldValue(f);
                // The key conditions use the old values, so a key changed here still finds the
                // server row. The "orbwkey_" prefix keeps these parameter names apart from the SET
                // parameters of the same field.
                conditions << keyCondition(out, field, QStringLiteral("orbwkey_") + field.name(),
                                           old);
            }
            out.setSQL(QStringLiteral("UPDATE ") + st.tableName() + QStringLiteral(" SET ") +
                       sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") +
                       conditions.join(QStringLiteral(" AND ")));
        }
        sink.execCommand(QString());
    }
}
