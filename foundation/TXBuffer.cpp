/*
 * Keeps the queued bytes in a ring vector: start_ marks the head and count_ the length. append
 * writes at the tail, wrapping around the end; head and remove take bytes from the front.
 * straighten rotates the bytes so the head sits at index 0. reserve needs this before resizing,
 * and head needs it when the requested bytes wrap.
 */
#include "TXBuffer.h"

#include <algorithm>
#include <cstring>

TXBuffer::TXBuffer(qsizetype initialCapacity) : ring_(size_t(std::max<qsizetype>(1, initialCapacity))) {}

void TXBuffer::straighten() {
    if (start_ == 0) return;
    std::vector<char> flat(ring_.size());
    const qsizetype first = std::min(count_, capacity() - start_);
    std::memcpy(flat.data(), ring_.data() + start_, size_t(first));
    std::memcpy(flat.data() + first, ring_.data(), size_t(count_ - first));
    ring_.swap(flat);
    start_ = 0;
}

void TXBuffer::reserve(qsizetype n) {
    if (n <= freeRoom()) return;
    straighten();
    // Example: 100 bytes queued with room for 20 and 50 more needed gives int(150 × 1.25) + 1 =
    // 188 bytes.
    const qsizetype grown = qsizetype(double(n + count_) * 1.25) + 1;
    ring_.resize(size_t(grown));
}

void TXBuffer::append(const char* bytes, qsizetype n) {
    if (n <= 0) return;
    reserve(n);
    const qsizetype cap = capacity();
    const qsizetype tail = (start_ + count_) % cap;
    const qsizetype first = std::min(n, cap - tail);
    std::memcpy(ring_.data() + tail, bytes, size_t(first));
    std::memcpy(ring_.data(), bytes + first, size_t(n - first));
    count_ += n;
}

const char* TXBuffer::head(qsizetype n) {
    if (n > count_) return nullptr;
    if (start_ + n > capacity()) straighten();
    return ring_.data() + start_;
}

void TXBuffer::remove(qsizetype n) {
    n = std::clamp<qsizetype>(n, 0, count_);
    count_ -= n;
    // Resetting start_ to 0 when the queue empties lets later appends stay contiguous without
    // straightening.
    start_ = count_ == 0 ? 0 : (start_ + n) % capacity();
}

void TXBuffer::clear(bool shrink) {
    start_ = 0;
    count_ = 0;
    if (shrink) {
        // Capacity stays at least 1, as in the constructor, so the modulo in append and remove
        // never divides by zero.
        ring_.assign(1, 0);
        ring_.shrink_to_fit();
    }
}
