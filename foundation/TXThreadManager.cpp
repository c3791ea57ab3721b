/*
 * Holds a process-wide list of registered threads under lock_, each marked as suspended or not.
 * Registering a thread also connects its destroyed signal, so a deleted thread leaves the list by
 * itself. waitForAll() starts every suspended thread through resume(). It then loops until the
 * list is empty: it drops ended threads, processes events and due deferred calls, and waits
 * briefly on the first thread left.
 */
#include "TXThreadManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cstdio>

#include "TXMainExec.h"
#include "XException.h"

namespace {
constexpr int kSliceMs = 10;
}

TXThreadManager& TXThreadManager::instance() {
    static TXThreadManager registry;
    return registry;
}

TXThreadManager::TXThreadManager() : connections_(std::make_unique<QObject>()) {}

TXThreadManager::~TXThreadManager() {
    // Destroying the context object disconnects every destroyed handler, so threads deleted later
    // do not call into this manager.
    connections_.reset();
    if (count() > 0)
        std::fprintf(stderr, "ThreadManager must be cleared before application terminate\n");
}

void TXThreadManager::registerThread(QThread* thread, bool suspended) {
    if (!thread) return;
    {
        std::lock_guard guard(lock_);
        // A thread that is already registered is ignored and keeps its original suspended flag.
        if (std::any_of(threads_.begin(), threads_.end(),
                        [&](const Registration& r) { return r.thread == thread; }))
            return;
        threads_.push_back({thread, suspended});
    }
    QObject::connect(
        thread, &QObject::destroyed, connections_.get(),
        [this, thread] { unregisterThread(thread); }, Qt::DirectConnection);
}

void TXThreadManager::unregisterThread(QThread* thread) {
    std::lock_guard guard(lock_);
    std::erase_if(threads_, [&](const Registration& r) { return r.thread == thread; });
}

bool TXThreadManager::isRegistered(QThread* thread) const {
    std::lock_guard guard(lock_);
    return std::any_of(threads_.begin(), threads_.end(),
                       [&](const Registration& r) { return r.thread == thread; });
}

int TXThreadManager::count() const {
    std::lock_guard guard(lock_);
    return int(threads_.size());
}

void TXThreadManager::resume(QThread* thread) {
    {
        std::lock_guard guard(lock_);
        const auto it = std::find_if(threads_.begin(), threads_.end(),
                                     [&](const Registration& r) { return r.thread == thread; });
        // Both an unknown thread and one not marked suspended throw, so this manager never starts
        // the same thread twice.
        if (it == threads_.end() || !it->suspended)
            throw XException(QStringLiteral("Resume called without previous Suspend"));
        it->suspended = false;
    }
    thread->start();
}

bool TXThreadManager::pruneEnded() {
    std::lock_guard guard(lock_);
    // A thread that is neither suspended nor running has ended (or was never started and
    // never will be): nothing is left to wait for.
    std::erase_if(threads_,
                  [](const Registration& r) { return !r.suspended && !r.thread->isRunning(); });
    return !threads_.empty();
}

void TXThreadManager::waitForAll() {
    // The suspended threads are collected first and resumed after the lock is released, because
    // resume() takes the non-recursive lock_ itself.
    std::vector<QThread*> suspended;
    {
        std::lock_guard guard(lock_);
        for (const Registration& r : threads_)
            if (r.suspended) suspended.push_back(r.thread);
    }
    for (QThread* thread : suspended) resume(thread);

    while (pruneEnded()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
        TXMainExec::instance().runDue();
        // The QPointer becomes null if the thread is deleted between reading it here and waiting
        // on it.
        QPointer<QThread> first;
        {
            std::lock_guard guard(lock_);
            if (!threads_.empty()) first = threads_.front().thread;
        }
        // Give the workers a slice to end without spinning the main thread.
        if (first) first->wait(QDeadlineTimer(kSliceMs));
    }
}
