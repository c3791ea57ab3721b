#pragma once
// A named service on one TXTCPClientPack: it sends packs under its name and receives the
// packs that the DataServer addresses to that name. The name is kept upper-cased. The
// service registers with its pack while both a name and a pack are set; destroying either
// side breaks the link. TXTCPClientService makes the name, the pack and the event public.

#include <QString>
#include <functional>

#include "TXData.h"
#include "TXObject.h"
#include "TXTCPPack.h"

class TXTCPClientPack;

class TXCustomTCPClientService : public TXObject {
public:
    TXCustomTCPClientService() = default;
    ~TXCustomTCPClientService() override;
    TXCustomTCPClientService(const TXCustomTCPClientService&) = delete;
    TXCustomTCPClientService& operator=(const TXCustomTCPClientService&) = delete;

    // Send through the pack with this service's name; nothing happens without a pack.
    void sendString(quint16 code, const QString& command, const QString& text);
    void sendData(quint16 code, const QString& command, const TXData& data);

protected:
    const QString& service() const { return service_; }
    void setService(const QString& name);
    TXTCPClientPack* tcpClientPack() const { return pack_; }
    void setTCPClientPack(TXTCPClientPack* pack);

    std::function<void(TXCustomTCPClientService* sender, TXTCPPack& pack)> OnPackReceive;

private:
    friend class TXTCPClientPack;
    void join();
    void leave();
    // Called by a pack that is being destroyed.
    void packDestroyed() { pack_ = nullptr; }
    void deliver(TXTCPPack& pack) {
        if (OnPackReceive) OnPackReceive(this, pack);
    }

    QString service_;
    TXTCPClientPack* pack_ = nullptr;
};
