#pragma once
// The packet layer of the DataServer transport on top of TXCustomTCPClient: frames
// (TXPackFrame), the client id that the DataServer assigns with "$ID", running pack numbers
// in both directions, the reserved commands, and the dispatch of received packs to the
// registered services (TXCustomTCPClientService).
//
// After a connect the DataServer must send "$ID" within idTimeout (5000 ms), else
// OnConnectError("id not received") and the connection is closed. Received packs are
// numbered from 1; an out-of-order number is reported through OnError ("wrong package id
// N must be M") and the pack is still handled. "$LIB$WARNING" is answered at once with an
// empty "$LIB$WARNING" pack; a pack for a service that is not registered is answered with
// "$UNKNOWNSERVICE" carrying the service name as it arrived. Failures of a receiver are
// logged in the TCP log and the next pack is handled as usual. A frame with a length field
// below 16 or above maxFrameLength (64 MiB) closes the connection with OnError.
//
// sendPack may be called from any thread; everything else belongs to the owning thread.
// A receiver may send, deactivate or activate from inside an event, but must not destroy
// the pack there (free it through the deferred-call queue).

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "TXCustomTCPClient.h"
#include "TXData.h"
#include "TXPackFrame.h"
#include "TXTCPPack.h"

class QTimer;
class TXCustomTCPClientService;

class TXTCPClientPack : public TXCustomTCPClient {
public:
    static constexpr int kDefaultIdTimeoutMs = 5000;
    static inline const QString kCommandID = QStringLiteral("$ID");
    static inline const QString kCommandWarning = QStringLiteral("$LIB$WARNING");
    static inline const QString kCommandUnknownService = QStringLiteral("$UNKNOWNSERVICE");

    TXTCPClientPack();
    ~TXTCPClientPack() override;

    qint32 clientID() const { return clientID_; }

    // Frames one pack and queues it; it is written on the next turn of the event loop.
    // Raises an XException when the service or command is longer than 255 bytes.
    void sendPack(quint16 code, const QString& command, const char* data, qint32 count,
                  const QString& service);
    void sendPack(quint16 code, const QString& command, const QByteArray& data,
                  const QString& service);
    // The payload is the first size() bytes of the buffer (call finish() on a writer first).
    void sendPackData(quint16 code, const QString& command, const TXData& data,
                      const QString& service);
    // The payload is the text in Windows-1252.
    void sendPackString(quint16 code, const QString& command, const QString& text,
                        const QString& service);

    // The registered service named like `name` (without regard to case), or nullptr.
    TXCustomTCPClientService* findService(const QString& name) const;

    int idTimeout() const { return idTimeoutMs_; }
    void setIdTimeout(int ms) { idTimeoutMs_ = ms; }
    quint32 maxFrameLength() const { return reader_.maxLength(); }
    void setMaxFrameLength(quint32 bytes) { reader_.setMaxLength(bytes); }

    std::function<void(TXTCPClientPack* sender)> OnIDReceived;
    // A received pack with an empty service field and a command that is not reserved.
    std::function<void(TXTCPClientPack* sender, TXTCPPack& pack)> OnPackReceive;

protected:
    void doConnect() override;
    void doDataAvailable() override;

private:
    friend class TXCustomTCPClientService;
    void registerService(TXCustomTCPClientService* service);
    void unregisterService(TXCustomTCPClientService* service);

    void handlePack(TXTCPPack& pack);
    void receiveID(const TXTCPPack& pack);
    void idTimedOut();

    std::atomic<qint32> clientID_ = 0;  // read by senders on any thread
    quint16 outgoingPackID_ = 1;        // guarded by outgoingLock()
    quint16 expectedPackID_ = 1;
    int idTimeoutMs_ = kDefaultIdTimeoutMs;
    std::unique_ptr<QTimer> waitIDTimer_;
    TXPackFrame::Reader reader_;
    std::vector<TXCustomTCPClientService*> services_;
};
