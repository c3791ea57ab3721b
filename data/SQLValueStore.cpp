/*
 * Manages raw aligned memory by hand: beginArray() allocates slots without constructing them,
 * emplace() constructs into them, and clear() destroys each constructed value before freeing.
 */
#include "SQLValueStore.h"

namespace {
constexpr std::align_val_t kAlignment{alignof(XVariant)};
}  // namespace

void SQLValueStore::clear() {
    for (Array& a : arrays_) {
        // Destroys only the size values that were constructed, not the capacity.
        std::destroy_n(a.places, a.size);
        ::operator delete(a.places, kAlignment);
    }
    arrays_.clear();
}

void SQLValueStore::beginArray(qsizetype capacity) {
    arrays_.reserve(arrays_.size() + 1);  // so that push_back cannot fail after the allocation
    void* raw =
        ::operator new(sizeof(XVariant) * size_t(std::max<qsizetype>(capacity, 1)), kAlignment);
    arrays_.push_back({static_cast<XVariant*>(raw), 0, capacity});
}

XVariant* SQLValueStore::nulls(qsizetype n) {
    if (n <= 0) return nullptr;
    beginArray(n);
    XVariant* first = arrays_.back().places;
    // Fills exactly the n slots just allocated, so the emplace() calls cannot run out of room.
    for (qsizetype i = 0; i < n; ++i) emplace([] { return XVariant::null(); });
    return first;
}
