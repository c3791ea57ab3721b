/*
 * Holds a statement's rows in three lists: visible rows, rows hidden by the filter, and deleted
 * Loaded rows kept for write-back. The row values live in arrays taken from a value store.
 * createSlots makes empty slots up front, and loadRowBlock decodes each arriving block into those
 * slots in place. setValue widens a short row to the structure's width before writing and
 * snapshots old values on the first kept change. Index checks in row and value cover the visible
 * rows only, while count(true) also counts the hidden ones.
 */
#include "TXSQLRecordList.h"

#include <algorithm>

#include "SQLRowBlock.h"
#include "TXData.h"
#include "XException.h"

namespace {
// Smallest body of a present row: its flag, its version and one null flag per field.
qsizetype minimumRowBytes(int width) {
    // Example: a width of 3 fields gives at least 8 bytes per present row.
    return 1 + 4 + qsizetype(width);
}
}  // namespace

const XVariant& TXSQLRecord::nullValue() {
    static const XVariant null = XVariant::null();
    return null;
}

int TXSQLRecordList::count(bool withHidden) const {
    return int(rows_.size() + (withHidden ? hidden_.size() : 0));
}

void TXSQLRecordList::checkIndex(int index) const {
    // A negative index reads as before the first row; an index at or past the size reads as past
    // the last row.
    if (index < 0) throw XException(QStringLiteral("Error accessing BOF"));
    if (index >= int(rows_.size())) throw XException(QStringLiteral("Error accessing EOF"));
}

TXSQLRecord& TXSQLRecordList::row(int index) {
    checkIndex(index);
    return rows_[size_t(index)];
}

const TXSQLRecord& TXSQLRecordList::row(int index) const {
    checkIndex(index);
    return rows_[size_t(index)];
}

const XVariant& TXSQLRecordList::value(int rowIndex, int fieldIndex) const {
    return row(rowIndex).value(fieldIndex);
}

void TXSQLRecordList::widen(TXSQLRecord& r) {
    // The new array comes from the value store, filled with nulls. Existing values are copied up
    // to the smaller width, and old values are padded with nulls the same way.
    const int width = structure_.fieldCount();
    XVariant* values = valueStore_.nulls(width);
    std::copy_n(r.values, std::min(r.width, width), values);
    if (r.oldValues) {
        auto old = std::make_unique<XVariant[]>(size_t(width));
        std::fill_n(old.get(), width, TXSQLRecord::nullValue());
        std::copy_n(r.oldValues.get(), std::min(r.width, width), old.get());
        r.oldValues = std::move(old);
    }
    r.values = values;
    r.width = width;
}

void TXSQLRecordList::setValue(int rowIndex, int fieldIndex, const XVariant& v, bool keepOld) {
    TXSQLRecord& r = row(rowIndex);
    // The field index is checked against the structure, not the row's width; a narrower row is
    // widened just below.
    if (fieldIndex < 0 || fieldIndex >= structure_.fieldCount())
        throw XException(QStringLiteral("Invalid field index ") + QString::number(fieldIndex));
    // a slot that has not arrived (or a structure that grew) gets nulls first
    if (fieldIndex >= r.width) widen(r);
    // Only the first change that keeps old values snapshots the whole row; later changes leave
    // that snapshot alone.
    if (keepOld && !r.oldValues) {
        r.oldValues = std::make_unique<XVariant[]>(size_t(r.width));
        std::copy_n(r.values, r.width, r.oldValues.get());
    }
    r.values[fieldIndex] = v;
}

void TXSQLRecordList::clearRows() {
    rows_.clear();
    hidden_.clear();
    deleted_.clear();
    valueStore_.clear();
    loadedCount_ = 0;
    filtered_ = false;
}

void TXSQLRecordList::createSlots(int slotCount) {
    // A zero or negative count creates nothing.
    if (slotCount <= 0) return;
    // Hidden rows count toward the limit, and the sum is taken in qint64 so that it cannot
    // overflow.
    if (qint64(slotCount) + count(true) > kMaxRows)
        throw XException(QStringLiteral("Too many rows in TXSQLRecordList: ") +
                         QString::number(slotCount));
    // New slots are default records: state Empty and no values.
    rows_.resize(rows_.size() + size_t(slotCount));
}

int TXSQLRecordList::insertRows(int position, int rowCount, TXSQLRecord::State state) {
    const int size = int(rows_.size());
    // Example: with 3 rows, position 7 or -1 inserts at 3.
    const int at = (position < 0 || position > size) ? size : position;
    if (rowCount <= 0) return at;
    const int width = structure_.fieldCount();
    // One array holds all the new rows, with row i starting at i times width; if it comes back
    // null, the rows get no values.
    XVariant* values = valueStore_.nulls(qsizetype(rowCount) * width);
    std::vector<TXSQLRecord> fresh(static_cast<size_t>(rowCount));
    for (int i = 0; i < rowCount; ++i) {
        fresh[size_t(i)].values = values ? values + qsizetype(i) * width : nullptr;
        fresh[size_t(i)].width = width;
        fresh[size_t(i)].state = state;
    }
    rows_.insert(rows_.begin() + at, std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
    return at;
}

void TXSQLRecordList::deleteRow(int index) {
    checkIndex(index);
    auto it = rows_.begin() + index;
    // Only Loaded rows exist on the server, so only they are kept for the DELETE pass; Inserted
    // rows and Empty slots are simply dropped.
    if (it->state == TXSQLRecord::Loaded) deleted_.push_back(std::move(*it));
    rows_.erase(it);
}

bool TXSQLRecordList::matchesFilter(const TXSQLRecord& r,
                                    const std::vector<std::pair<int, XVariant>>& f) const {
    // An empty filter matches every row.
    return std::all_of(f.begin(), f.end(),
                       [&r](const auto& wanted) { return r.value(wanted.first) == wanted.second; });
}

void TXSQLRecordList::setFiltered(bool on) {
    if (on) {
        // resolve and check every filter field before moving any row
        std::vector<std::pair<int, XVariant>> filter;
        // Every filter field is resolved and its type checked before any row moves, so a raised
        // error leaves the rows untouched. Types outside sftString..sftDateTime are rejected.
        for (int i = 0; i < filterValues_.count(); ++i) {
            const QString& name = filterValues_.name(i);
            const int field = structure_.findField(name);
            if (field < 0)
                throw XException(QStringLiteral("campo ") + name +
                                 QStringLiteral(" inexistente para filtro"));
            const TXSQLStructDataType type = structure_.field(field).type();
            if (type < sftString || type > sftDateTime)
                throw XException(QStringLiteral("Invalid filter of datatype BLOB"));
            filter.emplace_back(field, filterValues_.valueAt(i));
        }
        // Reapplying the filter while it is active first brings the hidden rows back, so the new
        // filter sees all rows.
        if (filtered_) setFiltered(false);
        std::vector<TXSQLRecord> visible;
        for (TXSQLRecord& r : rows_)
            (matchesFilter(r, filter) ? visible : hidden_).push_back(std::move(r));
        rows_ = std::move(visible);
        filtered_ = true;
    } else if (filtered_) {
        // Hidden rows go back at the end: rows A B C filtered to B become B A C afterwards.
        rows_.insert(rows_.end(), std::make_move_iterator(hidden_.begin()),
                     std::make_move_iterator(hidden_.end()));
        hidden_.clear();
        filtered_ = false;
    }
}

std::pair<qint32, qint32> TXSQLRecordList::loadRowBlock(TXData& in) {
    if (in.getInt() != SQLRowBlock::kVersion)
        throw XException(QStringLiteral("invalid version in TXSQLRecordList.FetchIn"));
    const qint32 blockCount = in.getInt();
    qint32 start = 0;
    if (blockCount > 0) {
        start = in.getInt();
        // Example: with 10 slots, start 8 and count 3 reach 11 and raise. The sum is taken in
        // qint64 so that it cannot overflow.
        if (start < 0 || qint64(start) + blockCount > qint64(rows_.size()))
            throw XException(QStringLiteral("row block out of range in TXSQLRecordList.FetchIn"));
        // one array for the block's rows, as many as the body can hold, into which the rows
        // are decoded in place
        const int width = structure_.fieldCount();
        // The array is sized by what the remaining body can hold. Example: with width 3 and 80
        // bytes left, a count of 100 reserves 10 rows, or 30 values.
        const qsizetype capacity =
            std::min<qsizetype>(blockCount, in.remaining() / minimumRowBytes(width));
        valueStore_.beginArray(capacity * width);
        for (qint32 i = 0; i < blockCount; ++i) {
            // An absent row leaves its slot as it was.
            if (!in.getBool()) continue;
            XVariant* rowValues = SQLRowBlock::readRow(in, structure_, valueStore_);
            TXSQLRecord& slot = rows_[size_t(start + i)];
            // a row sent twice fills its slot again but is counted once
            if (slot.state == TXSQLRecord::Empty) ++loadedCount_;
            slot.values = rowValues;
            slot.width = width;
            // Fresh server data drops any old values from earlier edits.
            slot.oldValues.reset();
            slot.state = TXSQLRecord::Loaded;
        }
    }
    // The list is complete once loaded rows equal all slots, hidden ones included.
    if (loadedCount_ == count(true)) complete_ = true;
    return {start, blockCount};
}
