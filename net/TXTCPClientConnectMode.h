#pragma once
// How the packet client reaches the DataServer: directly or through a SOCKS proxy.

enum TXTCPClientConnectMode { cmDirect, cmSocks4, cmSocks4A, cmSocks5 };
