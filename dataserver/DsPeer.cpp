/*
 * Runs the packet exchange for one client connection. Received bytes collect in a buffer, the
 * frame reader cuts whole packs from it, and handleFrame checks each pack's number. handleFrame
 * deals with probes, ids and unknown services itself and passes packs of the three known services
 * to the client handler. Every reply, including the handler's through the callback given to it,
 * goes out by sendPack, which numbers it, frames it and hands it to the writer.
 */
#include "DsPeer.h"

#include "AuthMessages.h"
#include "CfgMessages.h"
#include "Cp1252.h"
#include "DsServerContext.h"
#include "SessMessages.h"
#include "TXTCPClientPack.h"
#include "XException.h"

namespace {
constexpr int kQueueCapacity = 8192;
}

DsPeer::DsPeer(DsServerContext& context, quint16 clientID, Writer write, quint32 maxFrameLength)
    : context_(context),
      write_(std::move(write)),
      handler_(context, clientID,
               [this](const QString& service, const QString& command, const QByteArray& body) {
                   // The handler's replies go through this peer, so they share its running pack
                   // numbers.
                   sendPack(service, command, body);
               }),
      incoming_(kQueueCapacity),
      reader_(maxFrameLength) {}

void DsPeer::sendPack(const QString& service, const QString& command, const QByteArray& data) {
    TXTCPPack pack;
    pack.clientID = clientID();
    pack.service = service;
    pack.command = command;
    pack.data = data;
    // A 16-bit counter starting at 1; after 65535 it wraps to 0.
    pack.packID = outgoingPackID_++;
    // Every send updates this, so the probe rule in handleFrame sees only the very last frame
    // sent.
    lastSentWasProbe_ = command == TXTCPClientPack::kCommandWarning;
    write_(TXPackFrame::encode(pack));
}

void DsPeer::greet() {
    sendPack(QString(), TXTCPClientPack::kCommandID, QByteArray::number(clientID()));
}

void DsPeer::probe() {
    probeOutstanding_ = true;
    sendPack(QString(), TXTCPClientPack::kCommandWarning, QByteArray());
}

bool DsPeer::receive(const char* bytes, qsizetype count) {
    if (broken_) return false;
    incoming_.append(bytes, count);
    try {
        TXTCPPack pack;
        while (reader_.takeFrame(incoming_, pack)) handleFrame(pack);
    } catch (const XException& e) {
        context_.log().write(clientID(),
                             QStringLiteral("broken stream, closing: %1").arg(e.message()));
        // Once broken, every later call returns false at once without reading.
        broken_ = true;
        incoming_.clear(true);
        return false;
    }
    return true;
}

void DsPeer::handleFrame(TXTCPPack& pack) {
    // A mismatch is only logged and leaves the expected number unchanged; the pack is handled all
    // the same.
    if (pack.packID != expectedPackID_)
        context_.log().write(
            clientID(),
            QStringLiteral("wrong package id %1 must be %2").arg(pack.packID).arg(expectedPackID_));
    else
        ++expectedPackID_;

    if (pack.command == TXTCPClientPack::kCommandWarning) {
        // The answer to our probe, or a probe of the client's. A probe is answered unless
        // the last frame we sent was a probe itself: two ends that both answer every probe
        // would otherwise bounce one between them for ever.
        if (probeOutstanding_)
            probeOutstanding_ = false;
        else if (!lastSentWasProbe_)
            sendPack(QString(), TXTCPClientPack::kCommandWarning, QByteArray());
        return;
    }
    if (pack.command == TXTCPClientPack::kCommandUnknownService) {
        context_.log().write(clientID(), QStringLiteral("the client does not know the service %1")
                                             .arg(Cp1252::decode(pack.data.left(255))));
        return;
    }
    if (pack.command == TXTCPClientPack::kCommandID) return;  // ids are the server's to give
    if (pack.service.isEmpty()) {
        sendPack(QString(), TXTCPClientPack::kCommandUnknownService, QByteArray());
        return;
    }
    // The client's service name is upper-cased before the comparison, but the unknown-service
    // reply carries the name as the client sent it.
    const QString service = pack.service.toUpper();
    if (service != AuthMessages::kService && service != CfgMessages::kService &&
        service != SessMessages::kService) {
        sendPack(QString(), TXTCPClientPack::kCommandUnknownService, Cp1252::encode(pack.service));
        return;
    }
    handler_.handle(pack);
}
