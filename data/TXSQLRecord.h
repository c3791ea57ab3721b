#pragma once
// One row of a record list: a fixed-size record. Its values live in the list's value store
// (one array per row block, so that a block of rows costs one allocation); a slot created
// for a row that has not arrived yet has none and state Empty.

#include <memory>

#include "TXObject.h"
#include "XVariant.h"

struct TXSQLRecord {
    enum State : quint8 { Empty = 0, Inserted = 1, Loaded = 2 };

    // Current value of a field; null while the row has not arrived.
    const XVariant& value(int field) const {
        return field >= 0 && field < width ? values[field] : nullValue();
    }
    bool hasOldValues() const { return oldValues != nullptr; }
    // The value before the row's first change, or the current value of an unchanged row.
    const XVariant& oldValue(int field) const {
        return hasOldValues() && field >= 0 && field < width ? oldValues[field] : value(field);
    }
    static const XVariant& nullValue();

    // width values in field order, owned by the record list; nullptr for a slot not filled.
    XVariant* values = nullptr;
    qint32 width = 0;
    // Values before the row's first change; nullptr while the row is unchanged.
    std::unique_ptr<XVariant[]> oldValues;
    State state = Empty;
    quint8 mark = 0;  // free for the caller
    // Any object the caller attaches to the row; freed with the row.
    std::unique_ptr<TXObject> attached;
};
