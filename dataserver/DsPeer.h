#pragma once
// The server's end of the packet transport for one client: it greets the client with
// "$ID", takes frames off the received bytes, checks the running pack numbers, answers and
// sends "$LIB$WARNING" probes, and hands every other pack to the client's protocol
// handler; replies are framed with the server's own running pack numbers. Bytes go out
// through the writer it is given, so the peer runs over a socket or in a test alike.
//
// A stream that can no longer be framed (a length field below 16 or above the limit, or
// fields that do not add up) ends the peer: it is logged and the caller closes the
// connection. Pack numbers out of order are logged and the pack is still handled.

#include <QByteArray>
#include <QString>
#include <functional>

#include "DsClientHandler.h"
#include "TXBuffer.h"
#include "TXPackFrame.h"

class DsServerContext;

class DsPeer {
public:
    using Writer = std::function<void(const QByteArray& frame)>;

    DsPeer(DsServerContext& context, quint16 clientID, Writer write,
           quint32 maxFrameLength = TXPackFrame::kDefaultMaxLength);
    DsPeer(const DsPeer&) = delete;
    DsPeer& operator=(const DsPeer&) = delete;

    // Sends "$ID" with the client id.
    void greet();
    // Takes in bytes from the client and handles every complete frame. Returns false when
    // the stream is broken and the connection must be closed.
    bool receive(const char* bytes, qsizetype count);
    // Sends a liveness probe.
    void probe();
    DsClientHandler& handler() { return handler_; }
    quint16 clientID() const { return handler_.clientID(); }

private:
    void handleFrame(TXTCPPack& pack);
    void sendPack(const QString& service, const QString& command, const QByteArray& data);

    DsServerContext& context_;
    Writer write_;
    DsClientHandler handler_;
    TXBuffer incoming_;
    TXPackFrame::Reader reader_;
    quint16 outgoingPackID_ = 1;
    quint16 expectedPackID_ = 1;
    bool probeOutstanding_ = false;
    bool lastSentWasProbe_ = false;
    bool broken_ = false;
};
