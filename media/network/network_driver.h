// The sockets under HTTP downloads as one table of operations, so the library runs on the
// machine's network or on a driver that refuses every connection (tests, CI, offline), or on a
// scripted one that plays bytes (tests and fuzz targets). The library start installs one
// driver; the connection layer reaches the network only through it.
#pragma once

#include <cstdint>

// An IPv4 address (first octet first) and port, as a name look-up gives it.
struct NetworkAddress {
    std::uint8_t ipv4[4];
    std::uint16_t port;
};

// Send and receive results besides a byte count.
inline constexpr std::int64_t kNetworkWouldBlock = -1;
inline constexpr std::int64_t kNetworkBroken = -2;

// What a poll asks and answers for one socket.
inline constexpr std::uint32_t kNetworkReadable = 1;
inline constexpr std::uint32_t kNetworkWritable = 2;
inline constexpr std::uint32_t kNetworkError = 4;
inline constexpr std::uint32_t kNetworkHangUp = 8;  // the peer closed its side, or both are down
struct NetworkPoll {
    int socket;
    std::uint32_t wanted;  // kNetworkReadable and/or kNetworkWritable
    std::uint32_t ready;   // the driver fills it
};

struct NetworkDriver {
    const char* name;
    // Looks a host name (or dotted address, taken as it is) up: 0 with `address` filled (port
    // left as it is), -1 when it cannot be found, -2 when it has no IPv4 address.
    int (*lookUpHost)(const char* host, NetworkAddress* address);
    // A new non-blocking socket: its id of 0 or more, or -1.
    int (*openSocket)();
    // Starts connecting a socket: 0 connected, 1 under way (poll it), -1 refused at once.
    int (*connect)(int socket, const NetworkAddress& address);
    // Sends up to `size` bytes: the number sent, kNetworkWouldBlock or kNetworkBroken.
    std::int64_t (*send)(int socket, const void* bytes, std::int64_t size);
    // Receives up to `size` bytes (peek leaves them queued): the number received, 0 once the
    // peer has closed, kNetworkWouldBlock or kNetworkBroken.
    std::int64_t (*receive)(int socket, void* bytes, std::int64_t size, bool peek);
    // Takes a waiting connection from a listening socket: the new socket with the peer's
    // address, or -1.
    int (*accept)(int listening, NetworkAddress* peer);
    // Fills `ready` of each entry, waiting up to timeoutMilliseconds (0: only looks); the
    // number of entries with something ready, or -1.
    int (*poll)(NetworkPoll* sockets, int count, int timeoutMilliseconds);
    // The pending error of a socket (0 none) as a WinSock number; reading it clears it.
    int (*pendingError)(int socket);
    // Closes a socket; tolerates an id that is not open.
    void (*close)(int socket);
    // The WinSock number of the driver's last failure, for the log.
    int (*lastError)();
    // Ends the socket layer; tolerates one never started.
    void (*end)();
};

// The driver in use: the one the library start installed, the refusing driver before that.
const NetworkDriver& ActiveNetworkDriver();
// Installs `driver` (null: the refusing driver). The caller keeps it alive.
void InstallNetworkDriver(const NetworkDriver* driver);

// The network of tests and CI: no host is found and every socket is refused.
const NetworkDriver& RefusingNetworkDriver();
// The machine's network: POSIX sockets.
const NetworkDriver& SocketNetworkDriver();
