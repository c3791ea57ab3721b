#pragma once
// One request of a TXHTTP queue: a file under the client's base address, fetched into a
// stream that the caller owns.

#include <QIODevice>
#include <QString>
#include <QUrl>

#include "TXObject.h"

class TXHTTPGetItem : public TXObject {
public:
    TXHTTPGetItem(const QString& name, const QString& fileName, QIODevice* stream)
        : name_(name.toUpper()), fileName_(fileName), stream_(stream) {}

    // Upper case.
    const QString& name() const { return name_; }
    const QString& fileName() const { return fileName_; }
    QIODevice* stream() const { return stream_; }
    // Body bytes received so far.
    qint64 received() const { return received_; }
    // The answer's content length; -1 until the header gives it.
    qint64 expectedSize() const { return expectedSize_; }
    // Why the request failed, for messages and logs (empty unless it did).
    const QString& errorText() const { return errorText_; }

private:
    friend class TXHTTP;

    QString name_;
    QString fileName_;
    QIODevice* stream_;
    qint64 received_ = 0;
    qint64 expectedSize_ = -1;
    bool authRetried_ = false;
    QUrl url_;  // the address without user and password
    QString errorText_;
};
