/*
 * Runs queued GET requests one at a time. get() queues an item, and pump() starts the next one
 * only while none runs. send() issues it, and the reply's signals feed headerReceived(),
 * bodyReceived() and finished(). finished() either repeats the request once with credentials or
 * settles its error text, then posts endRunning(), which raises the final event, frees the item
 * and calls pump() again. alive_ lets code that runs after an event see whether a receiver
 * destroyed the client.
 */
#include "TXHTTP.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "TXMainExec.h"

TXHTTP::TXHTTP() = default;

TXHTTP::~TXHTTP() {
    // Cleared first so that nothing below reaches a receiver.
    OnGetAbort = OnGetEnd = OnGetError = OnGetProgress = OnGetSize = nullptr;
    OnGetAllDone = nullptr;
    queue_.clear();
    if (reply_) {
        // the reply may be the one whose signal is running now: it goes on the next turn
        reply_->disconnect();
        reply_->abort();
        // Detached from manager_, which is destroyed with the client, so that deleteLater alone
        // frees the reply.
        reply_->setParent(nullptr);
        reply_->deleteLater();
    }
}

QString TXHTTP::addressOf(const QString& fileName) const {
    QString base = url_.trimmed();
    const QString lower = base.toLower();
    if (!lower.contains(QLatin1String("http://")) && !lower.contains(QLatin1String("https://")))
        base.prepend(QLatin1String("http://"));
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + fileName;
}

void TXHTTP::get(const QString& name, const QString& fileName, QIODevice* stream) {
    queue_.push_back(std::make_unique<TXHTTPGetItem>(name, fileName, stream));
    pump();
}

void TXHTTP::pump() {
    if (current_) return;
    // Reached after each request ends, so OnGetAllDone is raised each time the queue drains.
    if (queue_.empty()) {
        if (OnGetAllDone) OnGetAllDone(this);
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    QUrl url(addressOf(current_->fileName()));
    // The credentials are kept for a 401 retry and stripped from the address, so the first request
    // carries none.
    user_ = url.userName();
    password_ = url.password();
    url.setUserInfo(QString());
    current_->url_ = url;
    send();
}

void TXHTTP::send() {
    if (!proxy_.isEmpty())
        manager_.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy_, proxyPort_.toUShort()));
    QNetworkRequest request(current_->url_);
    request.setTransferTimeout(timeoutMs_);
    if (current_->authRetried_)
        request.setRawHeader("Authorization",
                             "Basic " + (user_ + QLatin1Char(':') + password_).toUtf8().toBase64());
    QNetworkReply* reply = manager_.get(request);
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { headerReceived(); });
    QObject::connect(reply, &QIODevice::readyRead, reply, [this] { bodyReceived(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { finished(); });
}

int TXHTTP::status() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void TXHTTP::headerReceived() {
    if (!current_ || status() == 401) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // -1 without Content-Length. finished() then fails the request, because the received count
    // never equals -1.
    current_->expectedSize_ = length.isValid() ? length.toLongLong() : -1;
    if (maxSize_ >= 0 && current_->expectedSize_ > maxSize_) {
        failRunning(QStringLiteral("announced size %1 is over the limit of %2 bytes")
                        .arg(current_->expectedSize_)
                        .arg(maxSize_));
        return;
    }
    if (OnGetSize) OnGetSize(this, current_.get());
}

void TXHTTP::bodyReceived() {
    if (!current_) return;
    // Read before the 401 test so that the challenge page is drained but not counted.
    const QByteArray data = reply_->readAll();
    if (status() == 401) return;  // the challenge page
    current_->received_ += data.size();
    // The cap applies to the running total, and the chunk that crosses it is not written.
    if (maxSize_ >= 0 && current_->received_ > maxSize_) {
        failRunning(QStringLiteral("body is over the limit of %1 bytes").arg(maxSize_));
        return;
    }
    if (current_->stream() && current_->stream()->write(data) != data.size()) {
        failRunning(QStringLiteral("cannot write the body: ") + current_->stream()->errorString());
        return;
    }
    if (OnGetProgress) OnGetProgress(this, current_.get());
}

void TXHTTP::failRunning(const QString& errorText) {
    current_->errorText_ = errorText;
    reply_->abort();  // finished() reports it
}

void TXHTTP::finished() {
    // Kept locally because reply_ is cleared before a retry sends a new reply. deleteLater keeps
    // this object readable for the rest of the function.
    QNetworkReply* reply = reply_;
    if (!reply || !current_) return;
    reply->disconnect();
    reply->deleteLater();
    TXHTTPGetItem& item = *current_;
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply_ = nullptr;
    // There is one retry, only when the address carried a user and nothing else has failed the
    // request. A second 401 ends as "HTTP status 401".
    if (item.errorText_.isEmpty() && code == 401 && !item.authRetried_ && !user_.isEmpty()) {
        item.authRetried_ = true;
        item.received_ = 0;
        item.expectedSize_ = -1;
        send();
        return;
    }
    if (item.errorText_.isEmpty()) {
        // The first matching reason wins. For example, a 200 answer with no network error that
        // announces 100 bytes and delivers 80 ends with "received 80 bytes, announced 100".
        if (reply->error() == QNetworkReply::OperationCanceledError)
            item.errorText_ = QStringLiteral("aborted");
        else if (code != 0 && (code < 200 || code > 299))
            item.errorText_ = QStringLiteral("HTTP status %1").arg(code);
        else if (reply->error() != QNetworkReply::NoError)
            item.errorText_ = reply->errorString();
        else if (item.received_ != item.expectedSize_)
            item.errorText_ = QStringLiteral("received %1 bytes, announced %2")
                                  .arg(item.received_)
                                  .arg(item.expectedSize_);
    }
    // the end is raised once the reply's signal has returned, so that a receiver may destroy
    // the client (and with it the reply)
    TXMainExec::instance().post(
        &manager_, [this] { endRunning(current_->errorText_.isEmpty() ? OnGetEnd : OnGetError); });
}

void TXHTTP::endRunning(const ItemEvent& event) {
    const std::weak_ptr<int> alive = alive_;
    // Moved out so that current_ is empty during the event. A get() from the receiver then starts
    // at once, and the item is freed when this returns.
    std::unique_ptr<TXHTTPGetItem> item = std::move(current_);
    if (event) event(this, item.get());
    if (!alive.expired()) pump();
}

void TXHTTP::abort(const QString& name) {
    const QString upper = name.toUpper();
    if (current_ && current_->name() == upper) {
        // With reply_ null, the request has already finished and its end is posted, so nothing
        // more is done.
        if (reply_) reply_->abort();  // finished() reports the item
        return;
    }
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if ((*it)->name() != upper) continue;
        std::unique_ptr<TXHTTPGetItem> item = std::move(*it);
        queue_.erase(it);
        if (OnGetAbort) OnGetAbort(this, item.get());
        return;
    }
}

void TXHTTP::abortAll() {
    // Any abort may raise an event whose receiver destroys the client, so each step checks first.
    const std::weak_ptr<int> alive = alive_;
    // the queued ones first, so that ending the running request starts none of them
    while (!queue_.empty() && !alive.expired()) abort(queue_.front()->name());
    if (!alive.expired() && current_) abort(current_->name());
}
