#pragma once
// Turns SIGTERM and SIGINT into a call on the main thread's event loop (through a socket
// pair that the signal handler writes to), so the server can stop cleanly.

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

class DsSignalWatcher : public QObject {
public:
    // Only one watcher may exist at a time.
    explicit DsSignalWatcher(std::function<void(int signal)> onSignal);
    ~DsSignalWatcher() override;

private:
    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
