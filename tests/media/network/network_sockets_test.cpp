/*
 * Tests the socket layer over scripted peers. Each Connect queues a Peer script that the scripted
 * driver pairs with the next connection, and the tests move data by calling
 * ProcessNetworkMessages; with an argument of 1 it also runs the close check that ends lost or
 * failed connections. In framed mode every message carries a 4-byte little-endian length and reads
 * hand out only whole messages; raw mode, switched on with SetNetworkRawMode, passes bytes as they
 * come. Further tests cover handle reuse, connection sharing, the connect wait on the fixture's
 * clock, host lookup and shutdown.
 */
#include "media/network/network_sockets.h"

#include <gtest/gtest.h>

#include <string>

#include "media/network/network_fixture.h"

// Scripts name only what they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using scripted_network::ConnectMode;
using scripted_network::Peer;

// a goes in the low byte: Address(127, 0, 0, 1) is 0x0100007F, whose bytes in memory read 7F 00 00
// 01 on a little-endian machine.
constexpr std::uint32_t Address(int a, int b, int c, int d)
{
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16 |
           static_cast<std::uint32_t>(d) << 24;
}

// Prepends the payload's length as four little-endian bytes: "abc" becomes 03 00 00 00 'a' 'b'
// 'c'.
std::string Frame(const std::string& payload)
{
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string bytes{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                      static_cast<char>(n >> 24)};
    return bytes + payload;
}

class Sockets : public NetworkFixture {
protected:
    // Peers are used in queue order, so PeerAt(0) is the first connection's peer. The default port
    // is 80.
    NetworkHandle Connect(Peer peer, int port = 80)
    {
        scripted_network::QueuePeer(std::move(peer));
        return ConnectNetWork(Address(127, 0, 0, 1), port);
    }
    // Pump passes enough for every scripted piece to arrive.
    static void Pump(int passes = 64)
    {
        for (int i = 0; i < passes; ++i) {
            ProcessNetworkMessages(1);
        }
    }
};

TEST_F(Sockets, FramedSendPutsALittleEndianLengthBeforeThePayload)
{
    const NetworkHandle handle = Connect(Peer{.closeAfterReply = false});
    ASSERT_GE(handle, 0);
    // Besides the slot number in its low 16 bits, a handle carries a fixed bit pattern under this
    // mask.
    EXPECT_EQ(static_cast<std::uint32_t>(handle) & 0x78000000u, 0x48000000u);
    EXPECT_EQ(NetWorkSend(handle, "hello", 5), 0);
    EXPECT_EQ(scripted_network::PeerAt(0).sent, std::string("\x05\x00\x00\x00hello", 9));
}

TEST_F(Sockets, FramedSendsQueuedBeforeTheHeaderWentOutMakeOneMessage)
{
    // A send limit of 0 means the peer takes nothing, so both sends stay queued.
    const NetworkHandle handle = Connect(Peer{.closeAfterReply = false, .sendLimit = 0});
    ASSERT_GE(handle, 0);
    EXPECT_EQ(NetWorkSend(handle, "abc", 3), 0);
    EXPECT_EQ(NetWorkSend(handle, "defgh", 5), 0);
    EXPECT_TRUE(scripted_network::PeerAt(0).sent.empty());
    // With at most 3 bytes per write, the 4-byte header needs two writes.
    scripted_network::PeerAt(0).sendLimit = 3;  // the header itself goes out in two pieces
    Pump();
    // The payloads queued before any header went out share one header with a length of 8.
    EXPECT_EQ(scripted_network::PeerAt(0).sent, Frame("abcdefgh"));
}

TEST_F(Sockets, FramedReceiveHandsOutOnlyWholeMessages)
{
    struct Case {
        const char* label;
        std::string reply;
        std::size_t piece;
        // The bytes of whole messages only. "two messages at once" gives 2 + 3 = 5, an empty
        // message adds 0, and a message cut short by the close adds nothing.
        int complete;  // complete bytes once everything arrived
    } cases[] = {
        {"one message byte by byte", Frame("hello"), 1, 5},
        {"two messages at once", Frame("ab") + Frame("cde"), 100, 5},
        {"an empty message", Frame("") + Frame("xy"), 3, 2},
        {"the peer closes mid-message", Frame("hello").substr(0, 7), 2, 0},
        {"the peer closes mid-header", std::string("\x05\x00", 2), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const NetworkHandle handle = Connect(Peer{.reply = c.reply, .pieces = {c.piece}});
        ASSERT_GE(handle, 0);
        for (int i = 0; i < 64; ++i) {
            // An argument of 0 delivers data without the close check, so a connection whose peer
            // closed stays open to be inspected.
            ProcessNetworkMessages(0);
        }
        EXPECT_EQ(GetNetWorkDataLength(handle), c.complete);
        char buffer[16] = {};
        // Asking for one byte more than is complete is refused, and the test checks that nothing
        // was taken.
        EXPECT_EQ(NetWorkRecv(handle, buffer, c.complete + 1), -1) << "more than is complete";
        EXPECT_EQ(GetNetWorkDataLength(handle), c.complete) << "a refused read takes nothing";
        if (c.complete > 0) {
            // Peeking copies the bytes but leaves them; only NetWorkRecv removes them.
            EXPECT_EQ(NetWorkRecvToPeek(handle, buffer, c.complete), 0);
            EXPECT_EQ(GetNetWorkDataLength(handle), c.complete);
            EXPECT_EQ(NetWorkRecv(handle, buffer, c.complete), 0);
            EXPECT_EQ(GetNetWorkDataLength(handle), 0);
        }
        CloseNetWork(handle);
    }
}

TEST_F(Sockets, HostileFrameLengthsAreRefusedBeforeAnythingIsAllocated)
{
    for (const std::string& header : {std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x00\x00\x00\x80", 4),
                                     std::string("\x01\x00\x00\x04", 4)}) {
        // Each length fails when the receive buffer is resized for it, which puts the connection
        // in an error state before any payload is stored.
        const NetworkHandle handle = Connect(Peer{.reply = header + "data", .closeAfterReply = false});
        ASSERT_GE(handle, 0);
        ProcessNetworkMessages(0);
        char buffer[4];
        EXPECT_EQ(NetWorkRecv(handle, buffer, 4), -1);
        EXPECT_TRUE(LogHas("受信データを保存するリングバッファのリサイズに失敗しました(データサイズ "));
        EXPECT_TRUE(LogHas("このネットワークハンドルにはエラーが発生しています in NetWorkRecv"));
        // The error state itself does not close the connection; the next close check does.
        ProcessNetworkMessages(1);  // the close check ends a connection in error
        EXPECT_EQ(GetNetWorkAcceptState(handle), -1);
    }
}

TEST_F(Sockets, AFramedConnectionToTheSamePlaceIsSharedAndARawOneNever)
{
    const NetworkHandle first = Connect(Peer{.closeAfterReply = false});
    // A framed connect to the same address and port returns the open handle, so the peer queued
    // for it is never connected.
    EXPECT_EQ(Connect(Peer{.closeAfterReply = false}), first);
    EXPECT_NE(Connect(Peer{.closeAfterReply = false}, 81), first) << "another port";
    SetNetworkRawMode(1);
    // In raw mode every connect opens a new connection, even to a place already connected.
    const NetworkHandle raw = Connect(Peer{.closeAfterReply = false});
    const NetworkHandle raw2 = Connect(Peer{.closeAfterReply = false});
    EXPECT_GE(raw, 0);
    EXPECT_NE(raw, first);
    EXPECT_NE(raw2, raw);
}

TEST_F(Sockets, AStaleHandleIsRefusedOnceItsSlotIsReused)
{
    const NetworkHandle old = Connect(Peer{.closeAfterReply = false});
    ASSERT_EQ(CloseNetWork(old), 0);
    const NetworkHandle reused = Connect(Peer{.closeAfterReply = false});
    // The freed slot is the first free one and is given out again, but with a different handle
    // value.
    EXPECT_EQ(reused & 0xFFFF, old & 0xFFFF) << "the first free slot";
    EXPECT_NE(reused, old);
    // The old handle is refused by every call because its value no longer matches the slot's
    // current handle.
    EXPECT_EQ(GetNetWorkAcceptState(old), -1);
    EXPECT_EQ(NetWorkSend(old, "x", 1), -1);
    EXPECT_EQ(CloseNetWork(old), -1);
    EXPECT_EQ(GetNetWorkAcceptState(reused), 1);
    // -1, 0, a slot number past the table and a handle without the expected bit pattern are all
    // refused.
    for (NetworkHandle bad : {-1, 0, 0x48001000 | 4097, 0x50000000}) {
        EXPECT_EQ(GetNetWorkAcceptState(bad), -1) << bad;
    }
}

TEST_F(Sockets, ConnectWaitsAtMostTwoSecondsAndARefusalEndsTheWaitAtOnce)
{
    struct Case {
        ConnectMode mode;
        bool connects;
        std::uint32_t waitedAtLeast;
        // Time on the fixture's clock, so the bounds are exact.
        std::uint32_t waitedAtMost;
    } cases[] = {
        {ConnectMode::AtOnce, true, 0, 0},
        {ConnectMode::AfterPoll, true, 0, 0},
        {ConnectMode::Never, false, 2000, 2000},
        {ConnectMode::RefusedLater, false, 0, 0},
        {ConnectMode::RefusedAtOnce, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const std::uint32_t before = platform::NowMilliseconds();
        scripted_network::QueuePeer(Peer{.connect = c.mode, .closeAfterReply = false});
        const NetworkHandle handle = ConnectNetWork(Address(127, 0, 0, 9), 8080);
        const std::uint32_t waited = platform::NowMilliseconds() - before;
        EXPECT_EQ(handle >= 0, c.connects);
        EXPECT_GE(waited, c.waitedAtLeast);
        EXPECT_LE(waited, c.waitedAtMost);
        if (!c.connects) {
            EXPECT_TRUE(LogHas("ネットワークログ。127.0.0.9 への接続に失敗しました。"));
            // A failed connect closes its own socket.
            EXPECT_TRUE(scripted_network::PeerAt(scripted_network::PeerCount() - 1).closedByProgram);
        } else {
            CloseNetWork(handle);
        }
    }
}

TEST_F(Sockets, PortMinusOneIsTenThousandOne)
{
    ASSERT_GE(Connect(Peer{.closeAfterReply = false}, -1), 0);
    EXPECT_EQ(scripted_network::PeerAt(0).connectedTo.port, 10001);
    const NetworkAddress& to = scripted_network::PeerAt(0).connectedTo;
    // The address goes out in network order: 127.0.0.1.
    EXPECT_EQ(std::string(to.ipv4, to.ipv4 + 4), std::string("\x7F\x00\x00\x01", 4));
}

TEST_F(Sockets, RawDataLengthIsOneWhileBytesWaitAndZeroAfterAnOrderlyClose)
{
    SetNetworkRawMode(1);
    const NetworkHandle handle = Connect(Peer{.reply = "x"});
    ProcessNetworkMessages(0);
    // In raw mode the length says only whether bytes wait, as 1, not how many.
    EXPECT_EQ(GetNetWorkDataLength(handle), 1);
    char byte = 0;
    EXPECT_EQ(NetWorkRecv(handle, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    EXPECT_EQ(GetNetWorkDataLength(handle), 0);
    // After an orderly close an empty read returns 0, not -1.
    EXPECT_EQ(NetWorkRecv(handle, &byte, 1), 0);
}

TEST_F(Sockets, AShortRawSendKeepsTheTailAndThePumpSendsIt)
{
    SetNetworkRawMode(1);
    const NetworkHandle handle = Connect(Peer{.closeAfterReply = false, .sendLimit = 0});
    // A raw send reports its full length even when the peer took nothing; the rest is kept.
    EXPECT_EQ(NetWorkSend(handle, "GET / HTTP/1.0", 14), 14);
    EXPECT_EQ(NetWorkSend(handle, "\r\n", 2), 2);
    EXPECT_TRUE(scripted_network::PeerAt(0).sent.empty());
    scripted_network::PeerAt(0).sendLimit = 4;
    // One pass delivers all 16 kept bytes although the peer takes at most 4 per write.
    ProcessNetworkMessages(1);
    EXPECT_EQ(scripted_network::PeerAt(0).sent, "GET / HTTP/1.0\r\n");
}

TEST_F(Sockets, NegativeLengthsAndLostConnectionsAreRefused)
{
    SetNetworkRawMode(1);
    const NetworkHandle handle = Connect(Peer{.reply = "abc"});
    char buffer[4];
    EXPECT_EQ(NetWorkSend(handle, "x", -1), -1);
    EXPECT_EQ(NetWorkRecv(handle, buffer, -1), -1);
    EXPECT_EQ(NetWorkRecvToPeek(handle, buffer, -5), -1);
    Pump(4);
    // The default script closes after the reply, which leaves the accept state at 0.
    EXPECT_EQ(GetNetWorkAcceptState(handle), 0) << "the peer closed";
    EXPECT_EQ(NetWorkSend(handle, "x", 1), -1) << "no longer connected";
    EXPECT_EQ(NetWorkRecv(handle, buffer, 3), 3) << "what came before the close is still there";
}

TEST_F(Sockets, ALostAutoCloseConnectionStaysUntilItsLossWasNoticed)
{
    const NetworkHandle handle = Connect(Peer{.reply = Frame("a")});
    Pump();
    // The peer closed after the reply, yet the close checks in Pump do not end the connection
    // while its loss has not been read through GetNetWorkAcceptState.
    EXPECT_EQ(GetNetWorkDataLength(handle), 1) << "still there after many close checks";
    EXPECT_EQ(GetNetWorkAcceptState(handle), 0);
    ProcessNetworkMessages(1);
    // Once the state query has reported the loss, the next close check frees the slot.
    EXPECT_EQ(GetNetWorkDataLength(handle), -1) << "closed by the next close check";

    SetNetworkNoAutoClose(1);
    const NetworkHandle kept = Connect(Peer{.reply = Frame("a")});
    Pump();
    EXPECT_EQ(GetNetWorkAcceptState(kept), 0);
    Pump();
    // With auto-close off, neither a state query nor any number of close checks ends a lost
    // connection.
    EXPECT_EQ(GetNetWorkAcceptState(kept), 0) << "without auto-close only CloseNetWork ends it";
    EXPECT_EQ(CloseNetWork(kept), 0);
}

TEST_F(Sockets, HostLookUpTakesDottedAddressesAsTheyAre)
{
    std::uint8_t address[4] = {};
    EXPECT_EQ(GetHostAddress("192.0.2.7", address), 0);
    EXPECT_EQ(std::string(address, address + 4), std::string("\xC0\x00\x02\x07", 4));
    EXPECT_EQ(GetHostAddress("missing", address), -1);
    // Lookup failures come back as two different values, -1 for "missing" and -2 for "ipv6only",
    // so a caller can tell them apart.
    EXPECT_EQ(GetHostAddress("ipv6only", address), -2);
}

TEST_F(Sockets, NothingStartsOnceTheLibraryHasPostedItsClose)
{
    // A query answering 1 means the close message has been posted, and from then on nothing
    // starts.
    SetCloseMessagePostedQuery([] { return 1; });
    std::uint8_t address[4];
    EXPECT_EQ(GetHostAddress("localhost", address), -1);
    scripted_network::QueuePeer(Peer{});
    EXPECT_EQ(ConnectNetWork(Address(127, 0, 0, 1), 80), -1);
    // The queued peer was never connected, and the network was not even set up, since its start
    // message is absent from the log.
    EXPECT_EQ(scripted_network::PeerCount(), 0u);
    EXPECT_FALSE(LogHas("ネットワーク関連を初期化します"));
}

TEST_F(Sockets, TheEndClosesEveryConnectionAndToleratesANetworkNeverStarted)
{
    // Ending a network that never started must not fail.
    TermNetwork();  // never started
    const NetworkHandle handle = Connect(Peer{.closeAfterReply = false});
    ASSERT_GE(handle, 0);
    TermNetwork();
    // Ending closes every open socket and leaves every handle refused.
    EXPECT_TRUE(scripted_network::PeerAt(0).closedByProgram);
    EXPECT_EQ(GetNetWorkAcceptState(handle), -1);
    EXPECT_TRUE(LogHas("ネットワーク関連の終了処理は完了しました"));
}

}  // namespace
