// Non-blocking IPv4 TCP sockets for the library's network layer: open, connect, send, receive,
// accept, poll and close, with failures named by their WinSock numbers for the log.
// The socket network driver is the one user; tests use the listening socket to play servers.
#pragma once

#include <cstdint>

namespace platform {

// Results of sending and receiving besides a byte count.
inline constexpr std::int64_t kSocketWouldBlock = -1;
inline constexpr std::int64_t kSocketBroken = -2;

// A new non-blocking TCP socket (closed on exec): its descriptor, or -1.
int OpenTcpSocket();

// Starts connecting to an IPv4 address (first octet first) and port: 0 connected at once,
// 1 in progress (poll for writability, then ask PendingSocketError), -1 failed.
int ConnectTcpSocket(int socket, const std::uint8_t address[4], std::uint16_t port);

// Sends without ever raising SIGPIPE: bytes sent, kSocketWouldBlock, or kSocketBroken.
std::int64_t SendOnSocket(int socket, const void* bytes, std::int64_t size);

// Receives (peek leaves the bytes queued): bytes received, 0 when the peer closed,
// kSocketWouldBlock, or kSocketBroken.
std::int64_t ReceiveFromSocket(int socket, void* bytes, std::int64_t size, bool peek);

// Takes one waiting connection from a listening socket as a new non-blocking socket, with the
// peer's address and port; -1 when none is waiting or it fails.
int AcceptOnSocket(int listening, std::uint8_t peerAddress[4], std::uint16_t* peerPort);

// A listening socket on 127.0.0.1 with a port of the system's choice (0 asks for one); its
// descriptor (the port chosen written back), or -1. The program itself opens none: tests do.
int ListenOnLoopback(std::uint16_t* port);

// The socket's pending error as a WinSock number, 0 for none (reading it clears it).
int PendingSocketError(int socket);

void CloseSocket(int socket);

// What a poll asks and answers for one socket.
inline constexpr std::uint32_t kPollReadable = 1;
inline constexpr std::uint32_t kPollWritable = 2;
inline constexpr std::uint32_t kPollError = 4;
inline constexpr std::uint32_t kPollHangUp = 8;  // the peer closed its side, or both are down
struct SocketPoll {
    int socket;
    std::uint32_t wanted;  // kPollReadable and/or kPollWritable
    std::uint32_t ready;   // filled by PollSockets
};
// Waits up to timeoutMilliseconds (0: only looks) for any of the sockets; the number ready,
// or -1.
int PollSockets(SocketPoll* sockets, int count, int timeoutMilliseconds);

// An IPv4 address for a host name or dotted address (a dotted one is taken as it is, never
// looked up): 0 with the address filled, -1 when the host is not found, -2 when it has no
// IPv4 address.
int LookUpIpv4Host(const char* host, std::uint8_t address[4]);

// The WinSock number of the last failure of these functions on this thread (0 none).
int LastSocketErrorNumber();

// A system error number as the WinSock number the log shows for it.
int WinSockErrorNumber(int systemError);

}  // namespace platform
