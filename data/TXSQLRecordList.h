#pragma once
// The rows of a result. The rows live in growable arrays of fixed-size records: slots are
// created when the row count is known and row blocks are decoded straight into them, so a
// large result arrives in pieces. The values of a block's rows are decoded into one array
// of the list's value store, so a block costs one allocation besides its strings. Besides the
// visible rows the list keeps the rows that the filter hides and the server rows that were deleted
// (for write-back).

#include <memory>
#include <utility>
#include <vector>

#include "SQLValueStore.h"
#include "TXDataList.h"
#include "TXObject.h"
#include "TXSQLRecord.h"
#include "TXSQLStruct.h"

class TXData;

class TXSQLRecordList : public TXObject {
public:
    TXSQLStruct& structure() { return structure_; }
    const TXSQLStruct& structure() const { return structure_; }

    // Visible rows, optionally with the rows hidden by the filter.
    int count(bool withHidden = false) const;
    int loadedCount() const { return loadedCount_; }
    // All rows of the result have arrived (true for a new list).
    bool isComplete() const { return complete_; }
    void setComplete(bool complete) { complete_ = complete; }

    // Visible row at index; raises "Error accessing BOF"/"Error accessing EOF" outside
    // 0 .. count-1.
    TXSQLRecord& row(int index);
    const TXSQLRecord& row(int index) const;
    // Value of a field at a visible row; null while the row has not arrived.
    const XVariant& value(int rowIndex, int fieldIndex) const;
    // Sets a value; with keepOld the row's first change saves its old values first.
    void setValue(int rowIndex, int fieldIndex, const XVariant& v, bool keepOld);

    // Drops every row (visible, hidden, deleted), the loaded count and the filter.
    void clearRows();
    // Appends empty slots for rows still to arrive; raises for more than kMaxRows rows.
    void createSlots(int slotCount);
    static constexpr int kMaxRows = 10'000'000;
    // Inserts rowCount rows with null values at position (-1: at the end) in the given state;
    // answers the index of the first inserted row.
    int insertRows(int position, int rowCount, TXSQLRecord::State state);
    // Removes a visible row; a row loaded from the server is kept among the deleted rows.
    void deleteRow(int index);
    int deletedCount() const { return int(deleted_.size()); }
    const TXSQLRecord& deletedRow(int index) const { return deleted_.at(size_t(index)); }

    // Filter: name -> value pairs a visible row must all equal.
    TXDataList& filterValues() { return filterValues_; }
    bool isFiltered() const { return filtered_; }
    // On: rows that do not match move, in order, to the hidden rows (raises for a name that
    // is no field or a field of a type that cannot be compared). Off: the hidden rows are
    // appended after the visible ones. Turning it on again re-applies the current values.
    void setFiltered(bool on);

    // Decodes a row block into the pre-created slots; answers its start row and count.
    // Raises "invalid version in TXSQLRecordList.FetchIn" and, for rows outside the slots,
    // "row block out of range in TXSQLRecordList.FetchIn"; a row that fails to decode
    // leaves its slot unchanged.
    std::pair<qint32, qint32> loadRowBlock(TXData& in);

private:
    void checkIndex(int index) const;
    // Gives a row a place for every field of the structure.
    void widen(TXSQLRecord& r);
    bool matchesFilter(const TXSQLRecord& r, const std::vector<std::pair<int, XVariant>>& f) const;

    TXSQLStruct structure_;
    std::vector<TXSQLRecord> rows_;
    std::vector<TXSQLRecord> hidden_;
    std::vector<TXSQLRecord> deleted_;
    SQLValueStore valueStore_;
    TXDataList filterValues_;
    int loadedCount_ = 0;
    bool complete_ = true;
    bool filtered_ = false;
};
