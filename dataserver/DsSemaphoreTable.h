#pragma once
// The semaphores of one configuration: a name and an id (for example "SMF_PRJ" and a
// project id) held by at most one server session at a time. A session that asks again for
// a semaphore it holds keeps it; every other session is told it is in use until the holder
// releases it, frees its session or disconnects. Not thread-safe on its own: the
// configuration's state guards it.

#include <QString>
#include <map>
#include <utility>

class DsSemaphoreTable {
public:
    struct Holder {
        quint16 connection = 0;
        qint32 ssid = -1;
        bool operator==(const Holder&) const = default;
    };

    // True when the semaphore is now held by holder (it was free or already theirs).
    bool acquire(const QString& name, const QString& id, Holder holder);
    // True when holder held the semaphore and has let it go.
    bool release(const QString& name, const QString& id, Holder holder);
    void releaseSession(Holder holder);
    void releaseConnection(quint16 connection);
    bool isHeld(const QString& name, const QString& id) const;

private:
    // Names compare without regard to case, ids exactly.
    using Key = std::pair<QString, QString>;
    static Key keyOf(const QString& name, const QString& id) { return {name.toUpper(), id}; }
    template <typename Predicate>
    void eraseIf(Predicate predicate);

    std::map<Key, Holder> held_;
};
