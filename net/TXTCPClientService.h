#pragma once
// The service component that the data client owns, one per server service.

#include "TXCustomTCPClientService.h"

class TXTCPClientService : public TXCustomTCPClientService {
public:
    using TXCustomTCPClientService::OnPackReceive;
    using TXCustomTCPClientService::service;
    using TXCustomTCPClientService::setService;
    using TXCustomTCPClientService::setTCPClientPack;
    using TXCustomTCPClientService::tcpClientPack;
};
