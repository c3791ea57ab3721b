/*
 * Tests a registry of QThreads that waitForAll empties. While it waits, the main thread keeps
 * serving blocking queued calls and TXMainExec's deferred calls, and threads registered as
 * suspended are started. The tests also cover resume, duplicate registration, a registered thread
 * being destroyed, and a thread that never starts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>

#include "TXMainExec.h"
#include "TXThreadManager.h"
#include "XException.h"

namespace {

// A worker that hands one call to the main thread and blocks until it has run there, as a
// synchronised call does; waiting for it must keep the main thread serving such calls.
std::unique_ptr<QThread> synchronisingWorker(std::atomic<bool>& servedOnMain) {
    QObject* mainContext = QCoreApplication::instance();
    return std::unique_ptr<QThread>(QThread::create([&servedOnMain, mainContext] {
        // BlockingQueuedConnection holds the worker until the main thread's event loop runs the
        // lambda, so a wait that processed no events would never see the worker finish.
        QMetaObject::invokeMethod(
            mainContext,
            [&servedOnMain] { servedOnMain = QThread::currentThread() == qApp->thread(); },
            Qt::BlockingQueuedConnection);
    }));
}

}  // namespace

TEST(TXThreadManagerTest, WaitingServesSynchronisedCallsAndStartsSuspendedThreads) {
    TXThreadManager manager;
    std::atomic<bool> servedA{false}, servedB{false};
    auto running = synchronisingWorker(servedA);
    auto suspended = synchronisingWorker(servedB);
    manager.registerThread(running.get());
    // Registering with true holds the thread back; only waitForAll or resume starts it.
    manager.registerThread(suspended.get(), true);
    running->start();

    bool deferredRan = false;
    // This call runs only if waitForAll also drives TXMainExec while waiting.
    TXMainExec::instance().post([&] { deferredRan = true; });
    manager.waitForAll();

    EXPECT_TRUE(servedA);
    EXPECT_TRUE(servedB);
    EXPECT_TRUE(running->isFinished());
    EXPECT_TRUE(suspended->isFinished());
    EXPECT_TRUE(deferredRan);
    EXPECT_EQ(manager.count(), 0);
}

TEST(TXThreadManagerTest, ResumeStartsOnlyASuspendedRegisteredThread) {
    TXThreadManager manager;
    std::atomic<int> runs{0};
    std::unique_ptr<QThread> thread(QThread::create([&] { ++runs; }));
    QThread unregistered;
    manager.registerThread(thread.get(), true);
    // A thread registered as suspended is neither running nor finished until it is resumed.
    EXPECT_FALSE(thread->isRunning() || thread->isFinished());

    manager.resume(thread.get());
    thread->wait();
    EXPECT_EQ(runs, 1);
    // Resuming a thread that was already resumed and resuming one never registered both throw the
    // same message.
    for (QThread* t : {thread.get(), &unregistered}) {
        try {
            manager.resume(t);
            ADD_FAILURE() << "resumed twice";
        } catch (const XException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Resume called without previous Suspend"));
        }
    }
    manager.unregisterThread(thread.get());
}

TEST(TXThreadManagerTest, ADestroyedThreadLeavesTheRegistry) {
    TXThreadManager manager;
    auto thread = std::make_unique<QThread>();
    manager.registerThread(thread.get());
    manager.registerThread(thread.get());
    // Registering the same thread twice keeps a single entry.
    EXPECT_EQ(manager.count(), 1);
    EXPECT_TRUE(manager.isRegistered(thread.get()));
    // Destroying the QThread removes it from the registry without any unregisterThread call.
    thread.reset();
    EXPECT_EQ(manager.count(), 0);
}

TEST(TXThreadManagerTest, AThreadThatNeverStartsDoesNotBlockTheWait) {
    TXThreadManager manager;
    QThread idle;
    manager.registerThread(&idle);
    // A registered thread that is never started does not make waitForAll hang, and it leaves the
    // registry.
    manager.waitForAll();
    EXPECT_EQ(manager.count(), 0);
}
