#pragma once
// The registry of the library's worker threads. At shut-down the program waits here until
// every registered thread has ended; meanwhile the main thread keeps serving the calls the
// workers queue to it and the deferred-call queue. A thread registered as suspended is one
// created but not started yet; resume() starts it.

#include <QObject>
#include <QThread>
#include <memory>
#include <mutex>
#include <vector>

#include "TXObject.h"

class TXThreadManager : public TXObject {
public:
    // The one registry of the process.
    static TXThreadManager& instance();

    TXThreadManager();
    // Reports "ThreadManager must be cleared before application terminate" on stderr when
    // threads are still registered.
    ~TXThreadManager() override;
    TXThreadManager(const TXThreadManager&) = delete;
    TXThreadManager& operator=(const TXThreadManager&) = delete;

    // Registers a thread (from any thread); it leaves the registry when unregistered or
    // destroyed, and waitForAll() drops it once it has ended.
    void registerThread(QThread* thread, bool suspended = false);
    void unregisterThread(QThread* thread);
    bool isRegistered(QThread* thread) const;
    int count() const;

    // Starts a thread registered as suspended; XException "Resume called without previous
    // Suspend" for any other thread.
    void resume(QThread* thread);

    // Main thread: starts the suspended threads, then runs events in 10 ms slices and the
    // deferred-call queue until every registered thread has ended.
    void waitForAll();

private:
    struct Registration {
        QThread* thread;
        bool suspended;
    };
    // Drops the threads that have ended; answers whether any is left.
    bool pruneEnded();

    mutable std::mutex lock_;
    std::vector<Registration> threads_;
    // Owns the connections to the threads' destroyed signals, so they end with the registry.
    std::unique_ptr<QObject> connections_;
};
