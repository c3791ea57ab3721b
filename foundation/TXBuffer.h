#pragma once
// First-in first-out byte queue over one growable ring. The packet transport queues
// received bytes here and reads whole frames from its head.

#include <QtGlobal>
#include <vector>

#include "TXObject.h"

class TXBuffer : public TXObject {
public:
    explicit TXBuffer(qsizetype initialCapacity = 8192);

    void append(const char* bytes, qsizetype n);
    qsizetype count() const { return count_; }
    qsizetype capacity() const { return qsizetype(ring_.size()); }
    // Free room at the tail without growing.
    qsizetype freeRoom() const { return capacity() - count_; }
    // Makes room for n more bytes; grows to (needed + queued) x 1.25 when they do not fit.
    void reserve(qsizetype n);
    // Pointer to at least n contiguous bytes at the head (the ring is straightened when
    // needed); nullptr when fewer than n bytes are queued.
    const char* head(qsizetype n);
    // Removes n bytes from the head; removing everything resets the ring.
    void remove(qsizetype n);
    // Empties the queue, optionally shrinking the storage to 1 byte.
    void clear(bool shrink = false);

private:
    void straighten();

    std::vector<char> ring_;
    qsizetype start_ = 0;
    qsizetype count_ = 0;
};
