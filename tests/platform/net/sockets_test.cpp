/*
 * Tests the socket layer, which gives POSIX sockets WinSock conventions. System error numbers
 * become WinSock numbers, host names and dotted addresses become four address bytes, and a
 * loopback TCP pair is connected, polled, peeked at, read without blocking and closed. Sockets are
 * plain ints. ConnectTcpSocket returns 1 while the connect is still under way, so a test then
 * waits for writability before reading the pending error.
 */
#include "platform/net/sockets.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "tests/support/bounded_wait.h"

namespace {

TEST(SocketErrors, SystemErrorsGetTheirWinSockNumbers)
{
    // ECONNRESET and EPIPE both map to 10054, and 0 stays 0.
    const std::pair<int, int> cases[] = {
        {0, 0},         {EAGAIN, 10035},       {EINPROGRESS, 10036}, {ECONNREFUSED, 10061},
        {ETIMEDOUT, 10060}, {ECONNRESET, 10054}, {EPIPE, 10054},      {ENOTCONN, 10057},
        {EHOSTUNREACH, 10065}, {EADDRINUSE, 10048}, {EMFILE, 10024},
    };
    for (const auto& [system, winsock] : cases) {
        EXPECT_EQ(platform::WinSockErrorNumber(system), winsock) << system;
    }
}

TEST(SocketLookUp, DottedAddressesAreTakenAsTheyAre)
{
    struct Case {
        const char* host;
        std::array<std::uint8_t, 4> bytes;
    } cases[] = {
        {"127.0.0.1", {0x7F, 0x00, 0x00, 0x01}},
        {"203.0.113.9", {0xCB, 0x00, 0x71, 0x09}},  // no reverse look-up is needed for it
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 4> address{};
        ASSERT_EQ(platform::LookUpIpv4Host(c.host, address.data()), 0) << c.host;
        EXPECT_EQ(address, c.bytes) << c.host;
    }
}

// A name goes through the system's resolver. A bare system (a fresh container or chroot) may
// have no hosts file and no resolver that knows "localhost"; the case then says so and skips.
TEST(SocketLookUp, LocalhostResolvesToTheLoopbackNetwork)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // The resolver is asked directly first, and the result is freed only on success, when there is
    // one to free.
    if (getaddrinfo("localhost", nullptr, &hints, &found) != 0) {
        GTEST_SKIP() << "this system's resolver does not know localhost";
    }
    freeaddrinfo(found);
    std::uint8_t address[4] = {};
    ASSERT_EQ(platform::LookUpIpv4Host("localhost", address), 0);
    // Only the first byte is checked, since any 127.x.y.z address is loopback.
    EXPECT_EQ(address[0], 0x7F);
}

// Waits on one socket, bounded as the tests' waits for another side are.
std::uint32_t WaitFor(int socket, std::uint32_t wanted)
{
    // The third field, `ready`, is filled by PollSockets. It stays 0 when the bounded wait runs
    // out, so callers see 0 rather than a hang.
    platform::SocketPoll entry{socket, wanted, 0};
    platform::PollSockets(&entry, 1,
                          static_cast<int>(std::chrono::milliseconds(testing_support::kLongestStateWait).count()));
    return entry.ready;
}

TEST(Sockets, ConnectSendReceivePeekAndClose)
{
    std::uint16_t port = 0;
    // Port 0 goes in and the chosen port comes back through the pointer.
    const int listening = platform::ListenOnLoopback(&port);
    ASSERT_GE(listening, 0);
    ASSERT_NE(port, 0);
    const int client = platform::OpenTcpSocket();
    ASSERT_GE(client, 0);
    const std::uint8_t loopback[4] = {127, 0, 0, 1};
    const int started = platform::ConnectTcpSocket(client, loopback, port);
    ASSERT_GE(started, 0);
    if (started == 1) {
        EXPECT_NE(WaitFor(client, platform::kPollWritable) & platform::kPollWritable, 0u);
    }
    EXPECT_EQ(platform::PendingSocketError(client), 0);
    // A readable listening socket has a connection waiting to be accepted.
    ASSERT_NE(WaitFor(listening, platform::kPollReadable), 0u);
    std::uint8_t peer[4] = {};
    std::uint16_t peerPort = 0;
    const int server = platform::AcceptOnSocket(listening, peer, &peerPort);
    ASSERT_GE(server, 0);
    EXPECT_EQ(peer[0], 127);
    EXPECT_NE(peerPort, 0);

    char buffer[8] = {};
    // Nothing has been sent yet, so the receive returns kSocketWouldBlock instead of waiting: the
    // accepted socket does not block.
    EXPECT_EQ(platform::ReceiveFromSocket(server, buffer, 8, false), platform::kSocketWouldBlock);
    EXPECT_EQ(platform::SendOnSocket(client, "hello", 5), 5);
    ASSERT_NE(WaitFor(server, platform::kPollReadable), 0u);
    // A peek (true) leaves the bytes queued, so the next receive of up to 8 still gets all 5.
    EXPECT_EQ(platform::ReceiveFromSocket(server, buffer, 2, true), 2);
    EXPECT_EQ(platform::ReceiveFromSocket(server, buffer, 8, false), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    platform::CloseSocket(client);
    // After the client closes, the poll reports a hang-up and the receive returns 0 for the end of
    // the stream.
    EXPECT_NE(WaitFor(server, platform::kPollReadable) & platform::kPollHangUp, 0u);
    EXPECT_EQ(platform::ReceiveFromSocket(server, buffer, 8, false), 0);
    // Writing to a peer that is gone breaks the connection without a signal that ends the program.
    std::int64_t result = 0;
    // The first sends after the peer has gone may still succeed while the system buffers them, so
    // the loop tries up to 100 times for the first negative result.
    for (int i = 0; i < 100 && result >= 0; ++i) {
        result = platform::SendOnSocket(server, "x", 1);
    }
    EXPECT_EQ(result, platform::kSocketBroken);
    // With no connection pending, accept returns -1, and the last error is 10035, EAGAIN's WinSock
    // number.
    EXPECT_EQ(platform::AcceptOnSocket(listening, peer, &peerPort), -1);
    EXPECT_EQ(platform::LastSocketErrorNumber(), 10035);
    platform::CloseSocket(server);
    platform::CloseSocket(listening);
}

TEST(Sockets, AConnectionNobodyListensForIsRefused)
{
    std::uint16_t port = 0;
    // Listening and then closing leaves a port on which nobody listens.
    const int listening = platform::ListenOnLoopback(&port);
    ASSERT_GE(listening, 0);
    platform::CloseSocket(listening);
    const int client = platform::OpenTcpSocket();
    const std::uint8_t loopback[4] = {127, 0, 0, 1};
    const int started = platform::ConnectTcpSocket(client, loopback, port);
    // The refusal shows up in one of two ways: later, through a poll error and a pending error of
    // 10061, or at once, as -1 with 10061 as the last error.
    if (started == 1) {
        EXPECT_NE(WaitFor(client, platform::kPollWritable) & platform::kPollError, 0u);
        EXPECT_EQ(platform::PendingSocketError(client), 10061);
    } else {
        EXPECT_EQ(started, -1);
        EXPECT_EQ(platform::LastSocketErrorNumber(), 10061);
    }
    platform::CloseSocket(client);
}

}  // namespace
