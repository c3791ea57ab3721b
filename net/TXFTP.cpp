/*
 * Runs each FTP request as a job on a worker QThread of its own, one at a time, and brings its end
 * back to the main thread. post() copies the settings and the current cancel flag into the job.
 * startNextJob() starts a worker only when none runs, and starts the next one from the finished
 * signal. reply() queues the result on context_ and drops it once disconnect() has raised
 * generation_. The shared FtpTransport is thus used by one worker at a time, while state_ and the
 * events change only on the main thread.
 */
#include "TXFTP.h"

#include <curl/curl.h>

#include <QFile>
#include <QSaveFile>

#include "TXThreadManager.h"
#include "XException.h"

TXFTP::TXFTP()
    : context_(std::make_unique<QObject>()),
      retryTimer_(std::make_unique<QTimer>()),
      transport_(std::make_unique<FtpTransport>()) {
    // connectEnded() arms it after a failed attempt, and its timeout reconnects with the same
    // interval.
    retryTimer_->setSingleShot(true);
    QObject::connect(retryTimer_.get(), &QTimer::timeout, context_.get(),
                     [this] { connect(retryInterval_); });
}

TXFTP::~TXFTP() {
    // The running worker is told to stop and the waiting jobs are dropped, so the wait covers one
    // request at most.
    cancel_->store(true);
    jobs_.clear();
    if (running_) {
        running_->wait();
        TXThreadManager::instance().unregisterThread(running_);
        delete running_;
    }
}

// --- Requests on the workers.

void TXFTP::post(Job job) {
    // Copied at queue time, so later setter calls or a fresh flag do not reach a job that is
    // already queued.
    const FtpTransport::Settings settings = settings_;
    const std::shared_ptr<const std::atomic<bool>> cancel = cancel_;
    jobs_.push_back([settings, cancel, job](FtpTransport& transport) {
        transport.setSettings(settings);
        transport.setCancelFlag(cancel);
        job(transport);
    });
    startNextJob();
}

void TXFTP::startNextJob() {
    if (running_ || jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    FtpTransport* transport = transport_.get();
    QThread* thread = QThread::create([job, transport] { job(*transport); });
    running_ = thread;
    TXThreadManager::instance().registerThread(thread);
    // Runs on the main thread, where context_ lives, so running_ and jobs_ are handled there
    // alone; it then starts the next waiting job.
    QObject::connect(thread, &QThread::finished, context_.get(), [this, thread] {
        running_ = nullptr;
        TXThreadManager::instance().unregisterThread(thread);
        thread->deleteLater();
        startNextJob();
    });
    thread->start();
}

void TXFTP::reply(quint64 generation, std::function<void()> f) {
    // Called from a worker; the comparison runs on the main thread and drops the end of any
    // request that disconnect() cancelled in the meantime.
    QMetaObject::invokeMethod(
        context_.get(),
        [this, generation, f = std::move(f)] {
            if (generation == generation_) f();
        },
        Qt::QueuedConnection);
}

// --- Operations.

void TXFTP::checkName(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            throw XException(QStringLiteral("FTP invalid name"));
}

void TXFTP::requireReady() const {
    if (state_ != fopReady) throw XException(QStringLiteral("FTP is not ready"));
}

QStringList TXFTP::pathOf(const QString& remoteName) const {
    checkName(remoteName);
    // Absolute names start at the root and relative ones at folder_. Empty pieces are dropped
    // except the leading one of an absolute name: "/pub/x" gives ["", "pub", "x"], and "a//b"
    // under ["", "pub"] gives ["", "pub", "a", "b"].
    QStringList path = remoteName.startsWith(QLatin1Char('/')) ? QStringList() : folder_;
    const QStringList names = remoteName.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!names[i].isEmpty() || (i == 0 && path.isEmpty() && names.size() > 1)) path << names[i];
    return path;
}

void TXFTP::connect(int retryIntervalMs) {
    // A call while connecting or connected is ignored rather than raised as an error.
    if (state_ != fopDisconnected && state_ != fopWaitingNextConnectTry) return;
    if (settings_.user.isEmpty()) throw XException(QStringLiteral("FTP User missing"));
    if (settings_.host.isEmpty()) throw XException(QStringLiteral("FTP Host missing"));
    retryInterval_ = retryIntervalMs;
    connectErrorReported_ = false;
    state_ = fopConnecting;
    const quint64 generation = generation_;
    post([this, generation](FtpTransport& transport) {
        const Result result = transport.login();
        reply(generation, [this, result] { connectEnded(result); });
    });
}

void TXFTP::connectEnded(const Result& result) {
    if (result.ok) {
        state_ = fopReady;
        if (OnConnect) OnConnect(this);
        return;
    }
    lastError_ = result.text;
    state_ = fopDisconnected;
    post([](FtpTransport& transport) { transport.close(); });
    if (!connectErrorReported_) {
        connectErrorReported_ = true;
        if (OnConnectError) OnConnectError(this, quint16(result.code));
    }
    // Checked after OnConnectError, so a handler that called connect() or disconnect() (which sets
    // the interval to -1) gets no retry on top of its own call.
    if (retryInterval_ >= 0 && state_ == fopDisconnected) {
        state_ = fopWaitingNextConnectTry;
        retryTimer_->start(retryInterval_);
    }
}

void TXFTP::changeDir(const QString& name) {
    requireReady();
    const QStringList folder = pathOf(name + QLatin1Char('/'));
    state_ = fopChangeDir;
    const quint64 generation = generation_;
    post([this, generation, folder](FtpTransport& transport) {
        const Result result = transport.enterFolder(folder);
        reply(generation, [this, result, folder] {
            // folder_ changes only on success, so after a failed changeDir later relative names
            // resolve as before.
            if (result.ok) folder_ = folder;
            requestEnded(result);
        });
    });
}

void TXFTP::size(const QString& remoteName) {
    requireReady();
    const QStringList path = pathOf(remoteName);
    state_ = fopSize;
    const quint64 generation = generation_;
    post([this, generation, path](FtpTransport& transport) {
        qint64 bytes = -1;
        const Result result = transport.size(path, bytes);
        reply(generation, [this, result, bytes] {
            sizeResult_ = result.ok ? bytes : -1;
            requestEnded(result);
        });
    });
}

void TXFTP::downloadToStream(const QString& remoteName, QIODevice* stream) {
    requireReady();
    const QStringList path = pathOf(remoteName);
    state_ = fopDownloadingStream;
    targetStream_ = stream;
    const quint64 generation = generation_;
    const qint64 maxSize = settings_.maxSize;
    post([this, generation, path, maxSize](FtpTransport& transport) {
        qint64 bytes = -1;
        const bool sized = transport.size(path, bytes).ok;
        // The SIZE answer is sent back ahead of the transfer, so sizeResult() is set while the
        // bytes still arrive.
        reply(generation, [this, sized, bytes] {
            if (sized) sizeResult_ = bytes;
        });
        Result result;
        auto data = std::make_shared<QByteArray>();
        // A known size over the limit retrieves nothing: with maxSize 1000 and SIZE 1500 the
        // request ends at once in CURLE_FILESIZE_EXCEEDED. When SIZE failed, the callback stops
        // the transfer once the running total passes the limit.
        if (sized && maxSize >= 0 && bytes > maxSize) {
            result = {false, CURLE_FILESIZE_EXCEEDED,
                      QStringLiteral("file is over the limit of %1 bytes").arg(maxSize)};
        } else {
            // Bytes gather in a shared buffer and reach the stream only on the main thread at the
            // end, so the worker never touches the stream.
            result = transport.retrieve(path, [&](const char* block, size_t n, qint64 total) {
                if (maxSize >= 0 && total > maxSize) return false;
                data->append(block, qsizetype(n));
                reply(generation, [this, total] { progress(total); });
                return true;
            });
            // This callback refuses only over the limit, so its write error is given the limit's
            // text.
            if (!result.ok && result.code == CURLE_WRITE_ERROR)
                result.text = QStringLiteral("file is over the limit of %1 bytes").arg(maxSize);
        }
        reply(generation, [this, result, data] {
            Result end = abortedByReceiver(result);
            if (end.ok && targetStream_ && targetStream_->write(*data) != data->size())
                end = {false, CURLE_WRITE_ERROR, targetStream_->errorString()};
            targetStream_ = nullptr;
            requestEnded(end);
        });
    });
}

void TXFTP::downloadToFile(const QString& remoteName, const QString& localName) {
    requireReady();
    const QStringList path = pathOf(remoteName);
    state_ = fopDownloadingFile;
    const quint64 generation = generation_;
    const qint64 maxSize = settings_.maxSize;
    post([this, generation, path, localName, maxSize](FtpTransport& transport) {
        qint64 bytes = -1;
        const bool sized = transport.size(path, bytes).ok;
        reply(generation, [this, sized, bytes] {
            if (sized) sizeResult_ = bytes;
        });
        Result result;
        // QSaveFile writes to a file beside localName and gives it that name only on commit(); if
        // it is not committed, it is discarded when it leaves scope.
        QSaveFile file(localName);
        if (sized && maxSize >= 0 && bytes > maxSize) {
            result = {false, CURLE_FILESIZE_EXCEEDED,
                      QStringLiteral("file is over the limit of %1 bytes").arg(maxSize)};
        } else if (!file.open(QIODevice::WriteOnly)) {
            result = {false, CURLE_WRITE_ERROR, file.errorString()};
        } else {
            result = transport.retrieve(path, [&](const char* block, size_t n, qint64 total) {
                if (maxSize >= 0 && total > maxSize) return false;
                if (file.write(block, qint64(n)) != qint64(n)) return false;
                reply(generation, [this, total] { progress(total); });
                return true;
            });
            // A failed disk write and the limit both end as a write error, and the file's own
            // error state picks the text.
            if (!result.ok && result.code == CURLE_WRITE_ERROR)
                result.text =
                    file.error() != QFileDevice::NoError
                        ? file.errorString()
                        : QStringLiteral("file is over the limit of %1 bytes").arg(maxSize);
            if (result.ok && !file.commit())
                result = {false, CURLE_WRITE_ERROR, file.errorString()};
        }
        reply(generation, [this, result, localName] {
            const Result end = abortedByReceiver(result);
            // the transfer outran the receiver's abort: the finished file goes as well
            if (result.ok && !end.ok) QFile::remove(localName);
            requestEnded(end);
        });
    });
}

TXFTP::Result TXFTP::abortedByReceiver(const Result& result) const {
    // Progress reaches the receiver after the worker has moved on, so a short transfer may
    // finish before an abort is seen; the request still ends as the receiver asked.
    if (!result.ok || !cancel_->load()) return result;
    return {false, CURLE_ABORTED_BY_CALLBACK, QStringLiteral("transfer aborted")};
}

void TXFTP::requestEnded(const Result& result) {
    // a receiver's abort of progress ends with this request
    if (cancel_->load()) cancel_ = std::make_shared<std::atomic<bool>>(false);
    const TXFTPOperation previous = state_;
    // The state is ready before the events, so an OnDone or OnError handler can start the next
    // request; previous tells it which one ended.
    state_ = fopReady;
    if (result.ok) {
        if (OnDone) OnDone(this, previous);
        return;
    }
    lastError_ = result.text;
    if (OnError) OnError(this, previous, quint16(result.code));
}

void TXFTP::progress(qint64 count) {
    bool abort = false;
    // Counts above INT_MAX are reported as INT_MAX.
    if (OnProgress) OnProgress(this, int(qMin<qint64>(count, INT_MAX)), abort);
    if (abort) cancel_->store(true);
}

void TXFTP::disconnect() {
    // Taken before the state changes, so OnDisconnect comes only when the client was connecting,
    // connected or busy with a request.
    const bool hadSession = state_ != fopDisconnected && state_ != fopWaitingNextConnectTry;
    retryInterval_ = -1;
    retryTimer_->stop();
    state_ = fopDisconnected;
    targetStream_ = nullptr;
    // the running request stops; the ends of this and of the waiting ones are dropped
    cancel_->store(true);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    jobs_.clear();
    // The close job carries the new generation, so its OnDisconnect still arrives while older
    // replies are dropped.
    const quint64 generation = ++generation_;
    post([this, generation, hadSession](FtpTransport& transport) {
        transport.close();
        if (hadSession)
            reply(generation, [this] {
                if (OnDisconnect) OnDisconnect(this, 0);
            });
    });
}
