// The sockets under HTTP downloads as one table of operations, so the library runs on the
// machine's network or on a driver that refuses every connection (tests, CI, offline). The
// library start installs one driver; the download code reaches the network only through it.
#pragma once

#include <cstdint>

// An IPv4 address and port, as a name look-up gives it.
struct NetworkAddress {
    std::uint8_t ipv4[4];
    std::uint16_t port;
};

struct NetworkDriver {
    const char* name;
    // Looks a host name (or dotted address) up: 0 with `address` filled (port left as it is),
    // or -1 when it cannot be found.
    int (*lookUpHost)(const char* host, NetworkAddress* address);
    // Starts a connection: a connection id of 0 or more, or -1 when it is refused at once.
    int (*connect)(const NetworkAddress& address);
    // Sends up to `size` bytes: the number sent (0 when the connection cannot take any now),
    // or -1 once the connection is broken.
    std::int64_t (*send)(int connection, const void* bytes, std::int64_t size);
    // Receives up to `size` bytes: the number received (0 when none have come yet), or -1 once
    // the peer has closed the connection or it is broken.
    std::int64_t (*receive)(int connection, void* bytes, std::int64_t size);
    // Closes a connection; tolerates an id that is not open.
    void (*close)(int connection);
    // Closes every connection and ends the socket layer; tolerates one never started.
    void (*end)();
};

// The driver in use: the one the library start installed, the refusing driver before that.
const NetworkDriver& ActiveNetworkDriver();
// Installs `driver` (null: the refusing driver). The caller keeps it alive.
void InstallNetworkDriver(const NetworkDriver* driver);

// The network of tests and CI: no host is found and every connection is refused.
const NetworkDriver& RefusingNetworkDriver();
