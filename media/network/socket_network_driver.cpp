// The network driver of the machine: every operation goes to platform/net's POSIX sockets.
#include "media/network/network_driver.h"
#include "platform/net/sockets.h"

#include <vector>

namespace {

// Fills the caller's address with the IPv4 bytes found for the host and passes back
// platform::LookUpIpv4Host's result unchanged.
int LookUp(const char* host, NetworkAddress* address)
{
    return platform::LookUpIpv4Host(host, address->ipv4);
}

int Connect(int socket, const NetworkAddress& address)
{
    return platform::ConnectTcpSocket(socket, address.ipv4, address.port);
}

int Accept(int listening, NetworkAddress* peer)
{
    // The accepted peer's IPv4 bytes and port are written into the caller's address, and
    // AcceptOnSocket's result comes back unchanged.
    return platform::AcceptOnSocket(listening, peer->ipv4, &peer->port);
}

// Copies each socket and its wanted bits into platform entries with ready cleared, polls once,
// then copies each entry's ready bits back in the same order.
int Poll(NetworkPoll* sockets, int count, int timeoutMilliseconds)
{
    // The bits pass between the two sets unchanged, so this has to hold.
    static_assert(kNetworkReadable == platform::kPollReadable && kNetworkWritable == platform::kPollWritable &&
                      kNetworkError == platform::kPollError && kNetworkHangUp == platform::kPollHangUp,
                  "one set of poll bits");
    std::vector<platform::SocketPoll> entries;
    // A negative count reserves nothing and skips both loops.
    entries.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        entries.push_back({sockets[i].socket, sockets[i].wanted, 0});
    }
    const int ready = platform::PollSockets(entries.data(), count, timeoutMilliseconds);
    for (int i = 0; i < count; ++i) {
        sockets[i].ready = entries[static_cast<std::size_t>(i)].ready;
    }
    return ready;
}

}  // namespace

const NetworkDriver& SocketNetworkDriver()
{
    static_assert(kNetworkWouldBlock == platform::kSocketWouldBlock && kNetworkBroken == platform::kSocketBroken,
                  "one set of send and receive results");
    // Built on the first call; every later call returns this same table.
    static const NetworkDriver driver = {
        "sockets",
        LookUp,
        platform::OpenTcpSocket,
        Connect,
        platform::SendOnSocket,
        platform::ReceiveFromSocket,
        Accept,
        Poll,
        platform::PendingSocketError,
        platform::CloseSocket,
        platform::LastSocketErrorNumber,
        [] {},
    };
    return driver;
}
