#pragma once
// What all connections share about one configuration: which connections use it (have
// passed "CHECK" for it), the upgrade lock and whether its holder was told it has the
// configuration to itself, the semaphores and the key sequences. Every member function
// is thread-safe.
//
// Lock protocol: "LOCK" gives the lock to the first connection that asks; from then on
// other connections cannot open the configuration (they are told "CFGOPENING") and, once
// every other user has left, the holder is told "LOCKEXCLUSIVE" (through onExclusive, or
// at once in the answer to its lock). The lock ends with "UNLOCK" or the holder's
// disconnection.

#include <QMutex>
#include <QString>
#include <functional>
#include <set>

#include "DsConfiguration.h"
#include "DsSemaphoreTable.h"
#include "DsSequenceAllocator.h"

class DsConfigurationState {
public:
    explicit DsConfigurationState(DsConfiguration configuration)
        : configuration_(std::move(configuration)) {}
    DsConfigurationState(const DsConfigurationState&) = delete;
    DsConfigurationState& operator=(const DsConfigurationState&) = delete;

    const DsConfiguration& configuration() const { return configuration_; }
    const QString& name() const { return configuration_.name; }

    // Called (from the thread that caused it) when a waiting lock holder becomes exclusive.
    std::function<void(quint16 holder, const QString& cfg)> onExclusive;

    // Adds connection to the users; false when another connection holds the lock.
    bool open(quint16 connection);
    // Removes connection from the users and frees its lock and semaphores.
    void close(quint16 connection);
    bool isOpenBy(quint16 connection) const;

    struct LockResult {
        bool granted = false;
        bool exclusive = false;  // the holder is alone already: tell it right after the reply
    };
    LockResult lock(quint16 connection);
    bool unlock(quint16 connection);
    // The connection holds the lock and has been told it is alone.
    bool holdsExclusive(quint16 connection) const;

    bool acquireSemaphore(const QString& name, const QString& id, DsSemaphoreTable::Holder holder);
    bool releaseSemaphore(const QString& name, const QString& id, DsSemaphoreTable::Holder holder);
    void releaseSessionSemaphores(DsSemaphoreTable::Holder holder);

    DsSequenceAllocator& sequences() { return sequences_; }

private:
    // Under mutex_: true when the holder has just become exclusive.
    bool becameExclusive();

    const DsConfiguration configuration_;
    mutable QMutex mutex_;
    std::set<quint16> users_;
    quint16 lockHolder_ = 0;
    bool exclusive_ = false;
    DsSemaphoreTable semaphores_;
    DsSequenceAllocator sequences_;
};
