/*
 * Forwards SIGTERM and SIGINT through a socket pair. The handler writes the signal number as one
 * byte into one end. A notifier on the other end reads it on the event loop and calls the
 * callback. The pair sits in a file-level array, so only one watcher can work at a time.
 */
#include "DsSignalWatcher.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "XException.h"

namespace {

int signalPipe[2] = {-1, -1};

void forwardSignal(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    // write is allowed inside a signal handler, and a failed write is ignored.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &number, 1);
}

}  // namespace

DsSignalWatcher::DsSignalWatcher(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        throw XException(QStringLiteral("Cannot watch for signals"));
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        if (::read(signalPipe[1], &number, 1) == 1 && onSignal_) onSignal_(number);
    });
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

DsSignalWatcher::~DsSignalWatcher() {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    // Resetting to -1 lets a later watcher fill the array afresh.
    signalPipe[0] = signalPipe[1] = -1;
}
