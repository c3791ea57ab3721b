/*
 * Keeps deferred calls in a vector sorted by due time and drives them from one single-shot timer
 * on the main thread. Any thread may post or call freeLater(). Both change the vector under lock_
 * and then ask for the timer to be re-aimed, directly or through a queued call. When the timer
 * fires, runDue() takes the due calls out one at a time and runs each with the lock released. It
 * then frees the waiting controls and rearms the timer.
 */
#include "TXMainExec.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

#include "XMessageSink.h"

TXMainExec& TXMainExec::instance() {
    static TXMainExec queue;
    return queue;
}

TXMainExec::TXMainExec() : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    // The queue may be created from any thread; its timer belongs to the main thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (timer_->thread() != app->thread()) timer_->moveToThread(app->thread());
    // With no context object given, the handler runs in the timer's own thread, which after the
    // move is the main thread.
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { runDue(); });
}

TXMainExec::~TXMainExec() = default;

void TXMainExec::post(Procedure procedure, int delayMs) {
    if (!procedure) {
        XMessageSink::error(QStringLiteral("nil no hook de mainexec"));
        return;
    }
    enqueue(Entry{{}, 0, nullptr, false, std::move(procedure)}, delayMs);
}

void TXMainExec::post(QObject* context, Procedure procedure, int delayMs) {
    if (!procedure) {
        XMessageSink::error(QStringLiteral("nil no hook de mainexec"));
        return;
    }
    // hasContext separates a call that had a context, whose QPointer is now null because the
    // context was destroyed, from a call posted without one.
    enqueue(Entry{{}, 0, context, true, std::move(procedure)}, delayMs);
}

void TXMainExec::enqueue(Entry entry, int delayMs) {
    entry.due = Clock::now() + std::chrono::milliseconds(qMax(0, delayMs));
    bool first;
    {
        QWriteLocker guard(&lock_);
        entry.sequence = nextSequence_++;
        // upper_bound puts the entry after every entry with an equal due time, so two posts due in
        // the same tick run in the order they were posted.
        const auto at =
            std::upper_bound(entries_.begin(), entries_.end(), entry.due,
                             [](Clock::time_point due, const Entry& e) { return due < e.due; });
        first = at == entries_.begin();
        entries_.insert(at, std::move(entry));
    }
    // The timer only needs re-aiming when the new entry became the earliest; otherwise it already
    // waits for an earlier or equal time.
    if (first) scheduleRearm();
}

void TXMainExec::freeLater(QObject* control) {
    if (!control) return;
    {
        QWriteLocker guard(&lock_);
        waiting_.emplace_back(control);
    }
    scheduleRearm();
}

void TXMainExec::scheduleRearm() {
    if (QThread::currentThread() == timer_->thread())
        rearm();
    else
        QMetaObject::invokeMethod(
            timer_.get(), [this] { rearm(); }, Qt::QueuedConnection);
}

void TXMainExec::rearm() {
    QReadLocker guard(&lock_);
    if (entries_.empty()) {
        // Nothing to run, but waiting controls are freed on the next turn of the loop
        // (by the outermost pass when calls are running).
        if (waiting_.empty() || runDepth_ > 0)
            timer_->stop();
        else
            timer_->start(0);
        return;
    }
    // Rounding up keeps the timer from firing before the due time: 2.3 ms left gives 3 ms, and an
    // entry already due gives the minimum of 1 ms.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(entries_.front().due - Clock::now());
    timer_->start(int(qMax<qint64>(1, left.count())));
}

void TXMainExec::runDue() {
    const Clock::time_point passStart = Clock::now();
    quint64 sequenceLimit;
    {
        QReadLocker guard(&lock_);
        sequenceLimit = nextSequence_;
    }
    // Calls posted while this pass runs wait for the next one, so a call that posts itself
    // cannot keep the pass from ending.
    for (;;) {
        Entry entry;
        {
            QWriteLocker guard(&lock_);
            if (entries_.empty()) break;
            const Entry& front = entries_.front();
            // The entries are sorted, so once the front entry was due after the pass began, no
            // later entry is due either.
            if (front.due > passStart || front.sequence >= sequenceLimit) break;
            entry = std::move(entries_.front());
            entries_.erase(entries_.begin());
        }
        if (entry.hasContext && !entry.context) continue;
        ++runDepth_;
        try {
            entry.procedure();
        } catch (...) {
            // A failing call must not stop the queue; it reports its own errors.
        }
        --runDepth_;
    }
    if (runDepth_ == 0) freeWaitingControls();
    rearm();
}

void TXMainExec::freeWaitingControls() {
    std::vector<QPointer<QObject>> controls;
    {
        QWriteLocker guard(&lock_);
        if (!entries_.empty()) return;
        // The controls are swapped out under the lock and deleted outside it, so a destructor that
        // posts or frees again does not block on lock_.
        controls.swap(waiting_);
    }
    for (const QPointer<QObject>& control : controls) delete control.data();
}

void TXMainExec::drain() {
    // While a call runs, waiting controls are not freed, so counting them then would keep this
    // loop from ending.
    while (pendingCalls() > 0 || (runDepth_ == 0 && waitingControls() > 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

int TXMainExec::pendingCalls() const {
    QReadLocker guard(&lock_);
    return int(entries_.size());
}

int TXMainExec::waitingControls() const {
    QReadLocker guard(&lock_);
    return int(waiting_.size());
}
