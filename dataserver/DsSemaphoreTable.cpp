/*
 * Keeps each held semaphore in one map from the upper-cased name and the id to its holder. acquire
 * and release look up that key, and the session and connection releases sweep the whole map.
 */
#include "DsSemaphoreTable.h"

bool DsSemaphoreTable::acquire(const QString& name, const QString& id, Holder holder) {
    // try_emplace inserts only when the key is free; otherwise it returns the present entry, and
    // that counts as success only for the same connection and ssid.
    const auto [it, inserted] = held_.try_emplace(keyOf(name, id), holder);
    return inserted || it->second == holder;
}

bool DsSemaphoreTable::release(const QString& name, const QString& id, Holder holder) {
    const auto it = held_.find(keyOf(name, id));
    if (it == held_.end() || !(it->second == holder)) return false;
    held_.erase(it);
    return true;
}

template <typename Predicate>
void DsSemaphoreTable::eraseIf(Predicate predicate) {
    for (auto it = held_.begin(); it != held_.end();)
        it = predicate(it->second) ? held_.erase(it) : std::next(it);
}

void DsSemaphoreTable::releaseSession(Holder holder) {
    eraseIf([&](const Holder& h) { return h == holder; });
}

void DsSemaphoreTable::releaseConnection(quint16 connection) {
    eraseIf([&](const Holder& h) { return h.connection == connection; });
}

bool DsSemaphoreTable::isHeld(const QString& name, const QString& id) const {
    return held_.count(keyOf(name, id)) != 0;
}
