#pragma once
// The storage of a record list's row values: arrays of values that are constructed in place
// one after another, so that a decoded value is built where it stays (no pass that first
// fills an array with empty values, no moves). Every value constructed is destroyed with the
// store or by clear(); records point into the arrays.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "XException.h"
#include "XVariant.h"

class SQLValueStore {
public:
    SQLValueStore() = default;
    ~SQLValueStore() { clear(); }
    SQLValueStore(const SQLValueStore&) = delete;
    SQLValueStore& operator=(const SQLValueStore&) = delete;

    void clear();
    // Starts a new array with room for capacity values.
    void beginArray(qsizetype capacity);
    // Constructs the next value of the current array from make() (built in place) and
    // answers its address; raises when the array is full.
    template <typename Make>
    XVariant* emplace(Make&& make) {
        if (arrays_.empty() || arrays_.back().size == arrays_.back().capacity)
            throw XException(QStringLiteral("Get error - bigger than pack"));
        Array& a = arrays_.back();
        XVariant* place = a.places + a.size;
        new (place) XVariant(make());
        ++a.size;
        return place;
    }
    // An array of n null values.
    XVariant* nulls(qsizetype n);

private:
    struct Array {
        XVariant* places;
        qsizetype size;
        qsizetype capacity;
    };
    std::vector<Array> arrays_;
};
