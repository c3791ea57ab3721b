/*
 * Tests a queue of procedures that run later on the main thread, posted with an optional delay in
 * milliseconds and an optional QObject context whose destruction cancels them. runDue runs one
 * pass over the calls already due, and drain keeps passing until nothing is left. freeLater
 * deletes a QObject only once the queue has run empty outside every running call. The tests also
 * cover throwing calls, calls that repost themselves, posts from another thread, empty procedures
 * reported through XMessageSink, and the process-wide instance().
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "TXMainExec.h"
#include "XMessageSink.h"

TEST(TXMainExecTest, CallsRunByDueTimeThenInPostingOrder) {
    TXMainExec queue;
    std::vector<int> order;
    queue.post([&] { order.push_back(1); }, 40);
    queue.post([&] { order.push_back(2); });
    queue.post([&] { order.push_back(3); }, 20);
    queue.post([&] { order.push_back(4); });
    queue.post([&] { order.push_back(5); }, 40);
    EXPECT_TRUE(order.empty()) << "nothing runs inside post";
    queue.drain();
    // Undelayed calls run first in posting order (2, 4), then the 20 ms call (3), then the two 40
    // ms calls in posting order (1, 5). drain waits out the delays.
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1, 5}));
    EXPECT_EQ(queue.pendingCalls(), 0);
}

TEST(TXMainExecTest, AThrowingCallDoesNotStopTheOthers) {
    TXMainExec queue;
    std::vector<int> order;
    queue.post([&] { order.push_back(1); });
    // The exception is caught inside the queue, so call 3 still runs.
    queue.post([] { throw std::runtime_error("boom"); });
    queue.post([&] { order.push_back(3); });
    queue.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(TXMainExecTest, ControlsAreFreedOnlyOnceTheQueueHasRunEmpty) {
    TXMainExec queue;
    QPointer<QObject> control = new QObject;
    bool aliveDuringLaterCall = false;
    queue.post([&] { queue.freeLater(control); });
    // The delayed call keeps the queue from being empty, so the control must still be alive when
    // it runs. It is freed only after that.
    queue.post([&] { aliveDuringLaterCall = !control.isNull(); }, 20);
    queue.drain();
    EXPECT_TRUE(aliveDuringLaterCall);
    EXPECT_TRUE(control.isNull());
    EXPECT_EQ(queue.waitingControls(), 0);
}

TEST(TXMainExecTest, AControlIsNotFreedUnderACallRunningANestedPass) {
    TXMainExec queue;
    QPointer<QObject> control = new QObject;
    bool aliveAfterNestedPass = false;
    queue.post([&] {
        queue.freeLater(control);
        // A nested pass inside a running call must not free the control, because the call that
        // asked for it is still on the stack.
        queue.runDue();  // as a modal box inside the control's own handler would
        aliveAfterNestedPass = !control.isNull();
    });
    queue.drain();
    EXPECT_TRUE(aliveAfterNestedPass);
    EXPECT_TRUE(control.isNull());
}

TEST(TXMainExecTest, AControlPostedToAnEmptyQueueIsFreedOnTheNextTurn) {
    TXMainExec queue;
    QPointer<QObject> control = new QObject;
    // With nothing queued, the free waits for the next event-loop turn instead of happening inside
    // freeLater.
    queue.freeLater(control);
    EXPECT_FALSE(control.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(control.isNull());
}

TEST(TXMainExecTest, ACallThatRepostsItselfRunsOncePerPass) {
    TXMainExec queue;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // A repost made during a pass waits for the next pass, so runDue runs the call once, while
        // drain repeats passes until the 100th run stops reposting.
        if (runs < 100) queue.post(again);
    };
    queue.post(again);
    queue.runDue();
    EXPECT_EQ(runs, 1);
    queue.drain();
    EXPECT_EQ(runs, 100);
}

TEST(TXMainExecTest, CallsOfADestroyedContextAreSkipped) {
    TXMainExec queue;
    auto* context = new QObject;
    bool ran = false;
    queue.post(context, [&] { ran = true; });
    // Deleting the context drops its pending call, so the call never runs.
    delete context;
    queue.drain();
    EXPECT_FALSE(ran);
}

TEST(TXMainExecTest, PostsFromAnotherThreadRunOnTheMainThread) {
    TXMainExec queue;
    std::atomic<QThread*> ranOn{nullptr};
    QThread* worker =
        QThread::create([&] { queue.post([&] { ranOn = QThread::currentThread(); }); });
    worker->start();
    worker->wait();
    delete worker;
    // Polls the event loop for up to 1000 turns of 10 ms until the posted call has run.
    for (int turn = 0; turn < 1000 && ranOn == nullptr; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
}

TEST(TXMainExecTest, AnEmptyProcedureIsReportedAndNotQueued) {
    TXMainExec queue;
    QStringList errors;
    XMessageSink::setHandler([&](XMessageSink::Kind kind, const QString& text) {
        if (kind == XMessageSink::Kind::Error) errors << text;
        return false;
    });
    queue.post(TXMainExec::Procedure());
    QObject context;
    queue.post(&context, TXMainExec::Procedure());
    XMessageSink::setHandler({});
    // Both post forms report the same text for an empty procedure, and neither queues anything.
    EXPECT_EQ(errors, QStringList({"nil no hook de mainexec", "nil no hook de mainexec"}));
    EXPECT_EQ(queue.pendingCalls(), 0);
}

TEST(TXMainExecTest, TheProcessHasOneQueue) {
    EXPECT_EQ(&TXMainExec::instance(), &TXMainExec::instance());
    bool ran = false;
    TXMainExec::instance().post([&] { ran = true; });
    TXMainExec::instance().drain();
    EXPECT_TRUE(ran);
}
