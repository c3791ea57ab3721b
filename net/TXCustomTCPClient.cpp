/*
 * Drives a QTcpSocket as a client that connects directly, through a SOCKS 5 proxy set on the
 * socket, or through a SOCKS 4/4A proxy whose handshake it does itself. activate() starts an
 * attempt (activating_), and the connected signal or SOCKS reply leads to sessionConnected() and
 * active_. Failures, closes and timeouts go through connectFailed() or connectTimedOut(), which
 * raise the connect-error event and start the retry timer when an interval is set. Outgoing bytes
 * wait in a mutex-guarded buffer written by a posted trySend(). Every signal handler runs through
 * runGuarded(), which logs a std::exception instead of letting it escape.
 */
#include "TXCustomTCPClient.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include "Cp1252.h"
#include "TXMainExec.h"
#include "XException.h"

namespace {

constexpr char kSocks4Version = 4;
constexpr char kSocks4Connect = 1;
constexpr char kSocks4Granted = 90;
constexpr int kSocks4ReplyLength = 8;
// The address 0.0.0.1 tells a SOCKS 4A proxy to resolve the host name that follows.
constexpr quint32 kSocks4AResolveMarker = 1;

}  // namespace

// Raises the event depth while a connect-error, disconnect or error event is delivered, so
// that an activate() called from inside the event is posted instead of run at once.
class TXCustomTCPClient::EventDepth {
public:
    explicit EventDepth(int& depth) : depth_(depth) { ++depth_; }
    ~EventDepth() { --depth_; }
    EventDepth(const EventDepth&) = delete;
    EventDepth& operator=(const EventDepth&) = delete;

private:
    int& depth_;
};

TXCustomTCPClient::TXCustomTCPClient()
    : socket_(std::make_unique<QTcpSocket>()),
      connectTimer_(std::make_unique<QTimer>()),
      retryTimer_(std::make_unique<QTimer>()) {
    connectTimer_->setSingleShot(true);
    retryTimer_->setSingleShot(true);
    // Each connection uses the socket as context, so its handler runs in the socket's thread and
    // is removed with the socket.
    QObject::connect(connectTimer_.get(), &QTimer::timeout, socket_.get(), [this] {
        runGuarded("TimerConnectTimeoutOnTimer", [this] { connectTimedOut(); });
    });
    QObject::connect(retryTimer_.get(), &QTimer::timeout, socket_.get(), [this] {
        runGuarded("TimerActivateIntervalOnTimer", [this] { activate(activateInterval_); });
    });
    QObject::connect(socket_.get(), &QTcpSocket::connected, socket_.get(), [this] {
        runGuarded("SocketClientOnSessionConnected", [this] {
            if (socksHandshake_)
                startSocks4Handshake();
            else
                sessionConnected();
        });
    });
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, socket_.get(), [this] {
        runGuarded("SocketClientOnSessionClosed", [this] { sessionClosed(); });
    });
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, socket_.get(), [this] {
        runGuarded("SocketClientOnDataAvailable", [this] { socketError(); });
    });
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(), [this] {
        runGuarded("SocketClientOnDataAvailable", [this] {
            if (socksHandshake_) {
                readSocks4Reply();
            } else if (active_) {
                readData();
                doDataAvailable();
            } else {
                socket_->readAll();  // bytes of a connection already given up
            }
        });
    });
}

TXCustomTCPClient::~TXCustomTCPClient() {
    // Nothing may call back into a half-destroyed client.
    QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
    connectTimer_->stop();
    retryTimer_->stop();
    socket_->abort();
}

void TXCustomTCPClient::activate(int interval) {
    try {
        // A call while an attempt runs or the link is up is ignored, leaving the stored interval
        // unchanged.
        if (active_ || activating_) return;
        activateInterval_ = interval;
        // Inside an event handler, or while the socket is still closing, the call is handed to
        // TXMainExec with the same interval and retried from there.
        if (eventDepth_ > 0 || socket_->state() != QAbstractSocket::UnconnectedState) {
            TXMainExec::instance().post(socket_.get(), [this] {
                runGuarded("Activate", [this] { activate(activateInterval_); });
            });
            return;
        }
        connectSocket();
    } catch (const std::exception& e) {
        logFailure("Activate", exceptionText(e));
        throw;
    }
}

void TXCustomTCPClient::connectSocket() {
    const bool viaSocks4 = connectMode_ == cmSocks4 || connectMode_ == cmSocks4A;
    if (connectMode_ == cmSocks5)
        socket_->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, socksIP_, quint16(socksPort_),
                                        socksUser_, socksPassword_));
    else
        socket_->setProxy(QNetworkProxy::NoProxy);

    activating_ = true;
    ++attempt_;
    retryTimer_->stop();
    connectTimer_->start(connectTimeoutMs_);
    // Direct mode checks port_ twice; the proxy modes check the target port and the proxy port.
    // With port_ 0 the attempt fails as "Invalid port 0", raising the connect-error event and
    // scheduling a retry like any other failure.
    for (const int port : {port_, connectMode_ == cmDirect ? port_ : socksPort_}) {
        if (port < 1 || port > 65535) {
            connectFailed(QStringLiteral("Invalid port %1").arg(port));
            return;
        }
    }
    // SOCKS 4/4A connect to the proxy and handshake on connected; direct and SOCKS 5 connect to
    // the target, with any proxy already set on the socket.
    socksHandshake_ = viaSocks4;
    socksReply_.clear();
    socket_->connectToHost(viaSocks4 ? socksIP_ : ip_, quint16(viaSocks4 ? socksPort_ : port_));
}

void TXCustomTCPClient::deactivate() {
    try {
        retryTimer_->stop();
        // Both flags are cleared before the socket is closed, so a disconnected signal from
        // close() finds neither set and deactivate() raises no disconnect event.
        if (active_ || activating_) {
            connectTimer_->stop();
            active_ = false;
            activating_ = false;
        }
        socksHandshake_ = false;
        if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->close();
    } catch (const std::exception& e) {
        logFailure("Deactivate", exceptionText(e));
        throw;
    }
}

void TXCustomTCPClient::doConnect() {
    if (OnConnect) OnConnect(this);
}

void TXCustomTCPClient::doConnectError(const QString& msg) {
    EventDepth depth(eventDepth_);
    if (OnConnectError) OnConnectError(this, msg);
}

void TXCustomTCPClient::doDisconnect() {
    EventDepth depth(eventDepth_);
    if (OnDisconnect) OnDisconnect(this);
}

void TXCustomTCPClient::doError(const QString& msg) {
    EventDepth depth(eventDepth_);
    if (OnError) OnError(this, msg);
}

void TXCustomTCPClient::queueBytes(const std::function<void(TXBuffer& outgoing)>& append) {
    QMutexLocker lock(&outgoingLock_);
    append(outgoing_);
    // sendPosted_ keeps at most one trySend() queued. The queued call runs in the socket's thread,
    // so bytes appended from another thread are written there.
    if (!sendPosted_ && outgoing_.count() > 0) {
        sendPosted_ = true;
        QMetaObject::invokeMethod(
            socket_.get(), [this] { runGuarded("TimerTrySendOnTimer", [this] { trySend(); }); },
            Qt::QueuedConnection);
    }
}

void TXCustomTCPClient::trySend() {
    QMutexLocker lock(&outgoingLock_);
    sendPosted_ = false;
    if (!active_) {
        outgoing_.clear();
        return;
    }
    const qsizetype count = outgoing_.count();
    if (count == 0) return;
    const qint64 written = socket_->write(outgoing_.head(count), count);
    if (written < 0) {
        outgoing_.clear();
        // A failed write drops what is buffered, and the throw reaches runGuarded, which logs it.
        throw XException(socket_->errorString());
    }
    // Only what the socket accepted is removed; the rest goes out in another posted trySend().
    outgoing_.remove(qsizetype(written));
    if (outgoing_.count() > 0) {
        sendPosted_ = true;
        QMetaObject::invokeMethod(
            socket_.get(), [this] { runGuarded("TimerTrySendOnTimer", [this] { trySend(); }); },
            Qt::QueuedConnection);
    }
}

void TXCustomTCPClient::readData() {
    runGuarded("ReceiveData", [this] {
        while (socket_->bytesAvailable() > 0) {
            const QByteArray chunk =
                socket_->read(qMax<qint64>(kQueueCapacity, socket_->bytesAvailable()));
            if (chunk.isEmpty()) break;
            incoming_.append(chunk.constData(), chunk.size());
        }
    });
}

void TXCustomTCPClient::closeSocket() {
    socket_->abort();
}

void TXCustomTCPClient::sessionConnected() {
    // A connected signal or SOCKS reply that arrives after the attempt was given up, by a timeout
    // or deactivate(), is ignored.
    if (!activating_) return;
    retryTimer_->stop();
    connectTimer_->stop();
    active_ = true;
    {
        QMutexLocker lock(&outgoingLock_);
        outgoing_.clear();
    }
    incoming_.clear();
    doConnect();
    // activating_ stays set while OnConnect runs. active_ is checked afterwards so that nothing is
    // read if the handler deactivated the client.
    activating_ = false;
    // Bytes that came in behind a SOCKS reply raise no further readyRead.
    if (active_ && socket_->bytesAvailable() > 0) {
        readData();
        doDataAvailable();
    }
}

void TXCustomTCPClient::connectFailed(const QString& msg) {
    connectTimer_->stop();
    socksHandshake_ = false;
    activating_ = false;
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->abort();
    doConnectError(msg);
    scheduleRetry();
}

void TXCustomTCPClient::sessionClosed() {
    // A close while connecting counts as a failed attempt and is retried; a close of a working
    // link raises only the disconnect event.
    if (active_ || activating_) {
        connectTimer_->stop();
        if (active_) {
            doDisconnect();
        } else {
            connectFailed(QStringLiteral("Connection closed while connecting"));
        }
        active_ = false;
        activating_ = false;
    }
    QMutexLocker lock(&outgoingLock_);
    outgoing_.clear();
}

QString TXCustomTCPClient::socketErrorText() const {
    return QStringLiteral("%1 - %2").arg(int(socket_->error())).arg(socket_->errorString());
}

void TXCustomTCPClient::socketError() {
    if (activating_ && !active_) {
        connectFailed(socketErrorText());
    } else if (active_ && socket_->error() != QAbstractSocket::RemoteHostClosedError) {
        doError(socketErrorText());
        closeSocket();
    }
}

void TXCustomTCPClient::connectTimedOut() {
    doConnectError(QStringLiteral("TimeOut"));
    activating_ = false;
    deactivate();
    scheduleRetry();
}

void TXCustomTCPClient::scheduleRetry() {
    // An interval of 0 or less means no retry; with 5000, activate() runs again 5 seconds after
    // the failure.
    if (activateInterval_ <= 0)
        retryTimer_->stop();
    else
        retryTimer_->start(activateInterval_);
}

void TXCustomTCPClient::startSocks4Handshake() {
    QHostAddress address;
    // A literal IPv4 address goes straight into the request. A name goes to the proxy with 4A, and
    // otherwise is resolved here.
    if (address.setAddress(ip_) && address.protocol() == QAbstractSocket::IPv4Protocol) {
        sendSocks4Request(address.toIPv4Address(), {});
    } else if (connectMode_ == cmSocks4A) {
        sendSocks4Request(kSocks4AResolveMarker, ip_);
    } else {
        // Plain SOCKS 4 carries only an IPv4 address: resolve the name here.
        const int attempt = attempt_;
        QHostInfo::lookupHost(ip_, socket_.get(), [this, attempt](const QHostInfo& info) {
            runGuarded("SocketClientOnSessionConnected", [this, attempt, &info] {
                if (attempt != attempt_ || !socksHandshake_) return;
                for (const QHostAddress& found : info.addresses()) {
                    if (found.protocol() == QAbstractSocket::IPv4Protocol) {
                        sendSocks4Request(found.toIPv4Address(), {});
                        return;
                    }
                }
                connectFailed(QStringLiteral("Host not found: %1").arg(ip_));
            });
        });
    }
}

void TXCustomTCPClient::sendSocks4Request(quint32 ipv4, const QString& hostName) {
    QByteArray request;
    // The request is version 4, command 1 (connect), the target port and IPv4 address in
    // big-endian, the user code ended by a zero byte, and for 4A the host name ended by a zero
    // byte. Port 8080 is written as 0x1F 0x90.
    request.append(kSocks4Version);
    request.append(kSocks4Connect);
    char field[4];
    qToBigEndian(quint16(port_), field);
    request.append(field, 2);
    qToBigEndian(ipv4, field);
    request.append(field, 4);
    try {
        // Plain SOCKS 4 runs without authentication; 4A sends the user code.
        if (connectMode_ == cmSocks4A) request.append(Cp1252::encode(socksUser_));
        request.append('\0');
        if (!hostName.isEmpty()) {
            request.append(Cp1252::encode(hostName));
            request.append('\0');
        }
    } catch (const XException& e) {
        // A name that Cp1252::encode rejects with an XException fails the attempt, and nothing is
        // sent.
        connectFailed(e.message());
        return;
    }
    socket_->write(request);
}

void TXCustomTCPClient::readSocks4Reply() {
    // The reply may arrive in pieces. Reading only the bytes still missing leaves any data behind
    // it in the socket for sessionConnected() to read.
    socksReply_.append(socket_->read(kSocks4ReplyLength - socksReply_.size()));
    if (socksReply_.size() < kSocks4ReplyLength) return;
    const quint8 status = quint8(socksReply_.at(1));
    if (socksReply_.at(0) != 0) {
        connectFailed(QStringLiteral("Invalid SOCKS 4 reply"));
    } else if (status != kSocks4Granted) {
        // Any status but 90 is a refusal reported with its number, for example "SOCKS 4 request
        // rejected (code 91)".
        connectFailed(QStringLiteral("SOCKS 4 request rejected (code %1)").arg(status));
    } else {
        socksHandshake_ = false;
        sessionConnected();
    }
}

void TXCustomTCPClient::logFailure(const char* handler, const QString& message) {
    // Entries are keyed "C." plus the handler name, for example "C.Activate".
    log_.add(QStringLiteral("C.") + QLatin1String(handler), message);
}

QString TXCustomTCPClient::exceptionText(const std::exception& e) {
    if (const auto* x = dynamic_cast<const XException*>(&e)) return x->message();
    return QString::fromLocal8Bit(e.what());
}

// Only std::exception is caught; it is logged and the signal handler returns normally.
void TXCustomTCPClient::runGuarded(const char* handler, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        logFailure(handler, exceptionText(e));
    }
}
