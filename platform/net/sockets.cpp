// Non-blocking TCP sockets on POSIX.
#include "platform/net/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace platform {

namespace {

// The WinSock number of this thread's most recent failure, which LastSocketErrorNumber reads.
// Successful calls leave it as it was, so it can be older than the last call.
thread_local int t_lastError = 0;

// Records the failure in WinSock form and gives -1, so functions returning a descriptor or status
// can end with `return Fail(errno)`.
int Fail(int systemError)
{
    t_lastError = WinSockErrorNumber(systemError);
    return -1;
}

sockaddr_in MakeAddress(const std::uint8_t address[4], std::uint16_t port)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    std::memcpy(&where.sin_addr.s_addr, address, 4);
    return where;
}

// EINTR counts as "try again" along with EAGAIN and EWOULDBLOCK, so an interrupted send or receive
// gives kSocketWouldBlock, not kSocketBroken.
bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

// Only errors whose WinSock number is not simply 10000 plus the system number need a case.
// ECONNRESET and EPIPE share one number, so a send to a closed peer logs like a reset.
int WinSockErrorNumber(int systemError)
{
    switch (systemError) {
    case 0:
        return 0;
    case EAGAIN:
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case EOPNOTSUPP:
        return 10045;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        // WinSock numbers its errors from 10000 on after the same system numbers.
        return 10000 + systemError;
    }
}

int LastSocketErrorNumber()
{
    return t_lastError;
}

int OpenTcpSocket()
{
    // Non-blocking and close-on-exec are set in the same call that creates the socket, so no
    // separate fcntl is needed.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) {
        return Fail(errno);
    }
    return socket;
}

int ConnectTcpSocket(int socket, const std::uint8_t address[4], std::uint16_t port)
{
    const sockaddr_in where = MakeAddress(address, port);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0) {
        return 0;
    }
    // An interrupted connect carries on in the background, so EINTR is treated like EINPROGRESS.
    // The would-block number is recorded and 1 is returned: the caller polls for writability, then
    // reads PendingSocketError.
    if (errno == EINPROGRESS || errno == EINTR) {
        t_lastError = WinSockErrorNumber(EAGAIN);
        return 1;
    }
    return Fail(errno);
}

std::int64_t SendOnSocket(int socket, const void* bytes, std::int64_t size)
{
    // A size of zero or less sends nothing, makes no system call and leaves the last error alone.
    if (size <= 0) {
        return 0;
    }
    // A short send returns only the count taken, and the caller must send the rest. With
    // MSG_NOSIGNAL a closed peer gives EPIPE, so kSocketBroken, instead of a signal.
    const ssize_t sent = ::send(socket, bytes, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (sent >= 0) {
        return sent;
    }
    const int error = errno;
    Fail(error);
    return WouldBlock(error) ? kSocketWouldBlock : kSocketBroken;
}

std::int64_t ReceiveFromSocket(int socket, void* bytes, std::int64_t size, bool peek)
{
    if (size <= 0) {
        // Asking for nothing still tells a closed connection from an open one.
        char probe = 0;
        // One byte is peeked, so nothing is consumed. 0 means the peer closed. Queued data or no
        // data yet both give kSocketWouldBlock. This path does not record a last error.
        const ssize_t got = ::recv(socket, &probe, 1, MSG_PEEK);
        if (got == 0) {
            return 0;
        }
        return got > 0 ? kSocketWouldBlock : (WouldBlock(errno) ? kSocketWouldBlock : kSocketBroken);
    }
    // A return of 0 (peer closed) stays apart from kSocketWouldBlock (-1), so callers can tell an
    // empty read from a finished stream.
    const ssize_t got = ::recv(socket, bytes, static_cast<std::size_t>(size), peek ? MSG_PEEK : 0);
    if (got >= 0) {
        return got;
    }
    const int error = errno;
    Fail(error);
    return WouldBlock(error) ? kSocketWouldBlock : kSocketBroken;
}

int AcceptOnSocket(int listening, std::uint8_t peerAddress[4], std::uint16_t* peerPort)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // The accepted socket gets the same non-blocking and close-on-exec flags. With no pending
    // connection the call fails with EAGAIN, which is recorded and returned as -1.
    const int socket =
        ::accept4(listening, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
        return Fail(errno);
    }
    // The address is copied in network order, first octet first, as MakeAddress expects; the port
    // is turned back into host order.
    std::memcpy(peerAddress, &peer.sin_addr.s_addr, 4);
    *peerPort = ntohs(peer.sin_port);
    return socket;
}

int ListenOnLoopback(std::uint16_t* port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) {
        return Fail(errno);
    }
    // SO_REUSEADDR lets a test bind a port again soon after an earlier socket on it closed; a
    // failure to set it is ignored.
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const std::uint8_t loopback[4] = {127, 0, 0, 1};
    // A port of 0 lets the system choose; getsockname then reads the port actually bound, for
    // example 0 in and 41873 written back.
    sockaddr_in where = MakeAddress(loopback, *port);
    socklen_t length = sizeof where;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(socket, 64) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        // errno is saved before close, which may overwrite it. The socket is closed so a failed
        // bind, listen or getsockname leaks no descriptor.
        const int error = errno;
        ::close(socket);
        return Fail(error);
    }
    *port = ntohs(where.sin_port);
    return socket;
}

int PendingSocketError(int socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR clears the pending error. If getsockopt itself fails, its own errno is
    // reported instead, and no error maps to 0.
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
    }
    return WinSockErrorNumber(error);
}

void CloseSocket(int socket)
{
    // Negative descriptors are ignored, so a caller can pass -1 without checking.
    if (socket >= 0) {
        ::close(socket);
    }
}

int PollSockets(SocketPoll* sockets, int count, int timeoutMilliseconds)
{
    if (count <= 0) {
        return 0;
    }
    std::vector<pollfd> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // POLLRDHUP is always asked for, so a peer's half-close shows as kPollHangUp even when
        // only writability is wanted.
        short events = POLLRDHUP;
        if ((sockets[i].wanted & kPollReadable) != 0) {
            events |= POLLIN;
        }
        if ((sockets[i].wanted & kPollWritable) != 0) {
            events |= POLLOUT;
        }
        entries[static_cast<std::size_t>(i)] = pollfd{sockets[i].socket, events, 0};
    }
    // A negative timeout becomes 0, so this never waits without bound: -1 only looks.
    const int ready = ::poll(entries.data(), entries.size(), timeoutMilliseconds < 0 ? 0 : timeoutMilliseconds);
    // On failure every ready field is cleared. An interruption by a signal counts as nothing ready
    // (0), not as an error.
    if (ready < 0) {
        for (int i = 0; i < count; ++i) {
            sockets[i].ready = 0;
        }
        return errno == EINTR ? 0 : Fail(errno);
    }
    for (int i = 0; i < count; ++i) {
        const short got = entries[static_cast<std::size_t>(i)].revents;
        std::uint32_t bits = 0;
        if ((got & POLLIN) != 0) {
            bits |= kPollReadable;
        }
        if ((got & POLLOUT) != 0) {
            bits |= kPollWritable;
        }
        if ((got & (POLLERR | POLLNVAL)) != 0) {
            bits |= kPollError;
        }
        if ((got & (POLLHUP | POLLRDHUP)) != 0) {
            bits |= kPollHangUp;
        }
        sockets[i].ready = bits;
    }
    // poll's count includes sockets that showed only error or hang-up bits.
    return ready;
}

int LookUpIpv4Host(const char* host, std::uint8_t address[4])
{
    in_addr dotted{};
    // A dotted IPv4 address is taken directly, without calling the resolver.
    if (::inet_pton(AF_INET, host, &dotted) == 1) {
        std::memcpy(address, &dotted.s_addr, 4);
        return 0;
    }
    addrinfo hints{};
    // All families are asked for, and the loop keeps the first IPv4 entry, so a host with only
    // IPv6 addresses gives -2.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host, nullptr, &hints, &found);
    if (result != 0 || found == nullptr) {
        t_lastError = 11001;  // host not found
        return -1;
    }
    int answer = -2;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            const auto* where = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            std::memcpy(address, &where->sin_addr.s_addr, 4);
            answer = 0;
            break;
        }
    }
    ::freeaddrinfo(found);
    if (answer != 0) {
        t_lastError = 11004;  // the name has no address of the kind asked
    }
    return answer;
}

}  // namespace platform
