/*
 * Adds the packet layer to the TCP client. doDataAvailable() takes frames off the incoming queue.
 * handlePack() checks each pack's number, answers reserved commands, and routes the rest to
 * OnPackReceive or a registered service. sendPack() frames outgoing packs and stamps their numbers
 * under the outgoing lock. doConnect() resets both numbers and the client id and arms the id
 * timer, which receiveID() stops.
 */
#include "TXTCPClientPack.h"

#include <QTimer>
#include <QtEndian>
#include <algorithm>

#include "Cp1252.h"
#include "TXCustomTCPClientService.h"
#include "XException.h"

TXTCPClientPack::TXTCPClientPack() : waitIDTimer_(std::make_unique<QTimer>()) {
    waitIDTimer_->setSingleShot(true);
    // The timer is the connection's context, so the slot goes away with it.
    QObject::connect(waitIDTimer_.get(), &QTimer::timeout, waitIDTimer_.get(),
                     [this] { runGuarded("TimerWaitIDOnTimer", [this] { idTimedOut(); }); });
}

TXTCPClientPack::~TXTCPClientPack() {
    waitIDTimer_->stop();
    for (TXCustomTCPClientService* service : services_) service->packDestroyed();
}

void TXTCPClientPack::sendPack(quint16 code, const QString& command, const QByteArray& data,
                               const QString& service) {
    TXTCPPack pack;
    pack.clientID = quint16(clientID_);
    pack.code = code;
    pack.service = service;
    pack.command = command;
    pack.data = data;
    // Framed outside the lock; only the pack number is stamped under it.
    QByteArray frame = TXPackFrame::encode(pack, maxFrameLength());
    queueBytes([&](TXBuffer& outgoing) {
        // The last 2 bytes are the pack id field. Stamping and appending happen together, so the
        // numbers run in the order the frames are written.
        qToLittleEndian(outgoingPackID_, frame.data() + frame.size() - 2);
        outgoing.append(frame.constData(), frame.size());
        ++outgoingPackID_;
    });
}

void TXTCPClientPack::sendPack(quint16 code, const QString& command, const char* data, qint32 count,
                               const QString& service) {
    // fromRawData does not copy, which is enough because encode() copies the bytes into the frame
    // before this returns. A count of 0 or less sends an empty payload.
    sendPack(code, command, QByteArray::fromRawData(data, count > 0 ? count : 0), service);
}

void TXTCPClientPack::sendPackData(quint16 code, const QString& command, const TXData& data,
                                   const QString& service) {
    sendPack(code, command, data.bytes(), service);
}

void TXTCPClientPack::sendPackString(quint16 code, const QString& command, const QString& text,
                                     const QString& service) {
    sendPack(code, command, Cp1252::encode(text), service);
}

TXCustomTCPClientService* TXTCPClientPack::findService(const QString& name) const {
    const QString upper = name.toUpper();
    const auto found = std::find_if(services_.begin(), services_.end(), [&](const auto* service) {
        // Only a service whose stored name is upper case can match.
        return service->service_ == upper;
    });
    return found == services_.end() ? nullptr : *found;
}

void TXTCPClientPack::registerService(TXCustomTCPClientService* service) {
    // A service registered twice is kept once.
    if (std::find(services_.begin(), services_.end(), service) == services_.end())
        services_.push_back(service);
}

void TXTCPClientPack::unregisterService(TXCustomTCPClientService* service) {
    std::erase(services_, service);
}

void TXTCPClientPack::doConnect() {
    {
        // Locked because senders on other threads stamp outgoingPackID_.
        QMutexLocker lock(&outgoingLock());
        outgoingPackID_ = 1;
    }
    expectedPackID_ = 1;
    clientID_ = 0;
    // Armed before the connect starts, so the wait covers the whole connect.
    waitIDTimer_->start(idTimeoutMs_);
    TXCustomTCPClient::doConnect();
}

void TXTCPClientPack::idTimedOut() {
    // The wait belongs to the connection it was started for; once that has ended, a late
    // expiry must not fail (and close) whatever attempt is under way now.
    if (!isActive()) return;
    doConnectError(QStringLiteral("id not received"));
    deactivate();
}

void TXTCPClientPack::doDataAvailable() {
    TXTCPPack pack;
    // Checked on each pass, so a receiver that deactivates stops the loop at the next frame.
    while (isActive()) {
        try {
            if (!reader_.takeFrame(incoming(), pack)) return;
        } catch (const XException& e) {
            // The stream is out of step: nothing after this point can be framed.
            logFailure("SocketClientOnDataAvailable", e.message());
            // Without this, the next data arrival would throw on the same head again.
            incoming().clear();
            doError(e.message());
            closeSocket();
            return;
        }
        try {
            handlePack(pack);
        } catch (const std::exception& e) {
            // A receiver's failure (a short body, a bad "$ID") costs that pack only.
            logFailure("SocketClientOnDataAvailable", exceptionText(e));
        }
    }
}

void TXTCPClientPack::handlePack(TXTCPPack& pack) {
    if (pack.packID == expectedPackID_) {
        ++expectedPackID_;
    } else {
        doError(
            QStringLiteral("wrong package id %1 must be %2").arg(pack.packID).arg(expectedPackID_));
    }

    // Reserved commands are tested before the service field, so "$ID" or "$LIB$WARNING" is handled
    // whatever service it names.
    if (pack.command == kCommandID) {
        receiveID(pack);
    } else if (pack.command == kCommandWarning) {
        sendPack(0, kCommandWarning, QByteArray(), QString());
    } else if (pack.service.isEmpty()) {
        if (OnPackReceive) OnPackReceive(this, pack);
    } else if (TXCustomTCPClientService* service = findService(pack.service)) {
        service->deliver(pack);
    } else {
        // The name is returned as it arrived, not upper-cased.
        sendPack(0, kCommandUnknownService, Cp1252::encode(pack.service), QString());
    }
}

void TXTCPClientPack::receiveID(const TXTCPPack& pack) {
    const QString text = Cp1252::decode(pack.data);
    bool ok = false;
    const qint32 id = text.toInt(&ok, 10);
    // Thrown before the timer stops, so after a bad id the wait goes on and can still close the
    // connection.
    if (!ok) throw XException(QStringLiteral("'%1' is not a valid client id").arg(text));
    clientID_ = id;
    waitIDTimer_->stop();
    if (OnIDReceived) OnIDReceived(this);
}
