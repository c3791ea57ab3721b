#pragma once
// One row of a record list: a fixed-size record that owns the row's values. A slot created
// for a row that has not arrived yet holds no values and state Empty.

#include <memory>
#include <vector>

#include "TXObject.h"
#include "XVariant.h"

struct TXSQLRecord {
    enum State : quint8 { Empty = 0, Inserted = 1, Loaded = 2 };

    // Current values, one per field in field order; empty for a slot not yet filled.
    std::vector<XVariant> values;
    // Values before the row's first change; empty while the row is unchanged.
    std::vector<XVariant> oldValues;
    State state = Empty;
    quint8 mark = 0;  // free for the caller
    // Any object the caller attaches to the row; freed with the row.
    std::unique_ptr<TXObject> attached;
};
