/*
 * Sends strings and data through the attached TXTCPClientPack under the service name. The service
 * stays registered with that pack only while both a pack and a non-empty name are set. Each setter
 * unregisters before the change and registers again after it, and the destructor unregisters.
 */
#include "TXCustomTCPClientService.h"

#include "TXTCPClientPack.h"
#include "XException.h"

TXCustomTCPClientService::~TXCustomTCPClientService() {
    leave();
}

void TXCustomTCPClientService::sendString(quint16 code, const QString& command,
                                          const QString& text) {
    // Without a pack the send throws an XException naming the service.
    if (!pack_) throw XException(QStringLiteral("Service %1 has no TCP client pack").arg(service_));
    pack_->sendPackString(code, command, text, service_);
}

void TXCustomTCPClientService::sendData(quint16 code, const QString& command, const TXData& data) {
    if (!pack_) throw XException(QStringLiteral("Service %1 has no TCP client pack").arg(service_));
    pack_->sendPackData(code, command, data, service_);
}

void TXCustomTCPClientService::setService(const QString& name) {
    const QString upper = name.toUpper();
    // The comparison is on the upper-cased name, so setting "news" on a service named "NEWS"
    // changes nothing.
    if (upper == service_) return;
    leave();
    service_ = upper;
    join();
}

void TXCustomTCPClientService::setTCPClientPack(TXTCPClientPack* pack) {
    if (pack == pack_) return;
    leave();
    pack_ = pack;
    join();
}

void TXCustomTCPClientService::join() {
    if (pack_ && !service_.isEmpty()) pack_->registerService(this);
}

void TXCustomTCPClientService::leave() {
    if (pack_) pack_->unregisterService(this);
}
