#pragma once
// The process's deferred-call queue on the main thread's event loop. Calls are kept in
// order of due time (a call joins after every call due at the same moment or earlier) and
// run from a one-shot timer; an exception thrown by a call is swallowed so that the calls
// after it still run. Controls handed to freeLater() are deleted once the queue has run
// empty, which is how a frame frees itself outside its own handlers. Any thread may post;
// the calls always run on the main thread.

#include <QObject>
#include <QPointer>
#include <QReadWriteLock>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "TXObject.h"

class TXMainExec : public TXObject {
public:
    using Procedure = std::function<void()>;

    // The one queue of the process (needs a QCoreApplication).
    static TXMainExec& instance();

    TXMainExec();
    ~TXMainExec() override;
    TXMainExec(const TXMainExec&) = delete;
    TXMainExec& operator=(const TXMainExec&) = delete;

    // Queues procedure to run after delayMs (0: as soon as possible). An empty procedure is
    // a programming error: it is reported in the error box "nil no hook de mainexec" and
    // nothing is queued.
    void post(Procedure procedure, int delayMs = 0);
    // Same, but the call is skipped when context has been destroyed before it is due.
    void post(QObject* context, Procedure procedure, int delayMs = 0);
    // Deletes control once the queue has run empty (at once if it is empty now, on the next
    // turn of the event loop).
    void freeLater(QObject* control);

    // Runs every call that is due now, then frees the waiting controls if the queue is
    // empty and no call is running further up the stack (a call that runs a modal loop
    // may still be inside a control that waits). Main thread only.
    void runDue();
    // Processes events until no call is queued and no control waits (shut-down).
    void drain();
    // Number of queued calls and of controls waiting to be freed.
    int pendingCalls() const;
    int waitingControls() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point due;
        quint64 sequence;
        QPointer<QObject> context;
        bool hasContext;
        Procedure procedure;
    };

    void enqueue(Entry entry, int delayMs);
    // Points the timer at the first due time; runs on the main thread.
    void rearm();
    void scheduleRearm();
    void freeWaitingControls();

    mutable QReadWriteLock lock_;
    std::vector<Entry> entries_;
    std::vector<QPointer<QObject>> waiting_;
    quint64 nextSequence_ = 0;
    int runDepth_ = 0;  // > 0 while calls run; a call may run a nested event loop
    std::unique_ptr<QTimer> timer_;
};
