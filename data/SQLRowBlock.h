#pragma once
// The row block that a "FETCH" reply carries for a select, shared by the client (which
// decodes blocks into a TXSQLRecordList) and the DataServer (which writes them):
//   integer 1 (version); integer count; when count > 0: integer start row, then count
//   times: boolean present, and when present a row.
// A row is integer 1 (version) and, per field in structure order, boolean is-null and,
// when not null, the value by field type: string and blob a string, integer an int64,
// currency a currency, float and date-time an extended; an unknown type carries nothing.

#include <vector>

#include "SQLValueStore.h"
#include "TXSQLStruct.h"
#include "XVariant.h"

class TXData;

namespace SQLRowBlock {

constexpr qint32 kVersion = 1;

// Block header: version, count and, when count > 0, the start row.
void writeHeader(TXData& out, qint32 start, qint32 count);
// A present row: the flag, then the row with one value per field of the structure.
void writeRow(TXData& out, const TXSQLStruct& structure, const std::vector<XVariant>& values);
// A row slot the block leaves out.
void writeAbsentRow(TXData& out);

// Reads one row (after its present flag), constructing its values one per field of the
// structure in the store's current array; answers the first (nullptr without fields).
// Raises "Incorrect version in TXSQLRecordLoadFromData <version> <body size>" on a wrong
// version and the TXData read errors on a short body.
XVariant* readRow(TXData& in, const TXSQLStruct& structure, SQLValueStore& store);

}  // namespace SQLRowBlock
