/*
 * Keeps the users, lock holder and exclusive flag of one configuration behind mutex_, taking the
 * lock in every member function. A lockHolder_ of 0 means no holder, so connection 0 can never
 * hold the lock. close calls onExclusive only after the mutex is released, so the callback can
 * re-enter this object without deadlocking on the non-recursive QMutex.
 */
#include "DsConfigurationState.h"

// The lock holder itself may still open, and opening twice leaves a single entry in the set.
bool DsConfigurationState::open(quint16 connection) {
    const QMutexLocker lock(&mutex_);
    if (lockHolder_ != 0 && lockHolder_ != connection) return false;
    users_.insert(connection);
    return true;
}

void DsConfigurationState::close(quint16 connection) {
    quint16 notify = 0;
    {
        const QMutexLocker lock(&mutex_);
        users_.erase(connection);
        semaphores_.releaseConnection(connection);
        sequences_.forgetConnection(connection);
        // Example: with users {3, 5} and holder 3, closing connection 5 leaves {3}, so
        // becameExclusive returns true and onExclusive(3, name) is called.
        if (lockHolder_ == connection) {
            lockHolder_ = 0;
            exclusive_ = false;
        } else if (becameExclusive()) {
            notify = lockHolder_;
        }
    }
    if (notify && onExclusive) onExclusive(notify, name());
}

bool DsConfigurationState::isOpenBy(quint16 connection) const {
    const QMutexLocker lock(&mutex_);
    return users_.count(connection) != 0;
}

DsConfigurationState::LockResult DsConfigurationState::lock(quint16 connection) {
    const QMutexLocker lock(&mutex_);
    if (lockHolder_ != 0 && lockHolder_ != connection) return {};
    // Returns exclusive false even when the holder is alone, because it has already been told.
    if (lockHolder_ == connection) return {true, false};  // asked again: nothing new to tell
    lockHolder_ = connection;
    exclusive_ = false;
    return {true, becameExclusive()};
}

bool DsConfigurationState::unlock(quint16 connection) {
    const QMutexLocker lock(&mutex_);
    if (lockHolder_ != connection) return false;
    lockHolder_ = 0;
    exclusive_ = false;
    return true;
}

bool DsConfigurationState::holdsExclusive(quint16 connection) const {
    const QMutexLocker lock(&mutex_);
    return lockHolder_ == connection && exclusive_;
}

// Returns true at most once per lock, because it sets exclusive_ and every later call then returns
// false.
bool DsConfigurationState::becameExclusive() {
    if (lockHolder_ == 0 || exclusive_) return false;
    for (quint16 user : users_)
        if (user != lockHolder_) return false;
    exclusive_ = true;
    return true;
}

bool DsConfigurationState::acquireSemaphore(const QString& name, const QString& id,
                                            DsSemaphoreTable::Holder holder) {
    const QMutexLocker lock(&mutex_);
    return semaphores_.acquire(name, id, holder);
}

bool DsConfigurationState::releaseSemaphore(const QString& name, const QString& id,
                                            DsSemaphoreTable::Holder holder) {
    const QMutexLocker lock(&mutex_);
    return semaphores_.release(name, id, holder);
}

void DsConfigurationState::releaseSessionSemaphores(DsSemaphoreTable::Holder holder) {
    const QMutexLocker lock(&mutex_);
    semaphores_.releaseSession(holder);
}
