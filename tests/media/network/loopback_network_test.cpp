// The connections and downloads on the machine's sockets, against a server thread on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "media/core/tracked_memory.h"
#include "media/network/network_fixture.h"
#include "platform/net/sockets.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/network_pump.h"
#include "tools/lib/loopback_http_server.h"

namespace {

using loopback_server::Reply;

// Runs downloads and accepts through real loopback sockets against a server thread, on the same
// fixture as the scripted tests.
class LoopbackNetwork : public NetworkFixture {
protected:
    // The base constructor installs the scripted driver first; this install puts the real socket
    // driver in its place for the whole test.
    LoopbackNetwork() { InstallNetworkDriver(&SocketNetworkDriver()); }

    // Pumps until the download ends (the server thread's answer): its state.
    static int Run(int slot)
    {
        // WaitUntil pumps the network once per pass until the state leaves -1, the value for a
        // download still running. A timeout fails the test but the current state is still
        // returned.
        EXPECT_TRUE(testing_support::WaitUntil(
            "download " + std::to_string(slot) + " to end", [slot] { return GetHttpDownloadStateImpl(slot) != -1; },
            testing_support::PumpTheNetworkOnce));
        return GetHttpDownloadStateImpl(slot);
    }
    static std::string Url(const loopback_server::Server& server, const char* path)
    {
        // The server listens on a port chosen at run time, so every URL is built from it.
        return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    }
};

TEST_F(LoopbackNetwork, TwoDownloadsFromOneServerEachGetTheirOwnConnection)
{
    // Replies are handed out in connection order. The first sends its 5-byte body in two reads to
    // check that pieces are joined; the second has no Content-Length, so its body ends only when
    // the server closes.
    loopback_server::Server server({
        Reply{{"HTTP/1.0 200 OK\r\n", "Content-Length: 5\r\n\r\n", "hel", "lo"}},
        Reply{{"HTTP/1.0 200 OK\r\n\r\n", "second body"}},
    });
    ASSERT_TRUE(server.Listening());
    void* block = nullptr;
    // With "" the body is saved to a file named after the URL's file name in the current folder;
    // with nullptr and &block it goes to memory instead.
    const int first = StartHttpDownloadImpl(Url(server, "/hello.txt").c_str(), "", nullptr, nullptr);
    const int second = StartHttpDownloadImpl(Url(server, "/two").c_str(), nullptr, &block, nullptr);
    ASSERT_EQ(first, 0);
    // Slots are given out in order from 0.
    ASSERT_EQ(second, 1);
    EXPECT_EQ(Run(first), 0);
    EXPECT_EQ(Run(second), 0);
    EXPECT_EQ(folder_.Read("hello.txt"), "hello");
    ASSERT_EQ(GetHttpDownloadReceivedSizeImpl(second), 11);
    EXPECT_EQ(std::string(static_cast<const char*>(block), 11), "second body");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port());
    // Each request is HTTP/1.0 with the host's port in Host and Connection: close, which is why
    // each download needs a connection of its own.
    EXPECT_EQ(requests[0], "GET /hello.txt HTTP/1.0\r\n" + host + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(requests[1], "GET /two HTTP/1.0\r\n" + host + "\r\nConnection: close\r\n\r\n");
    CloseHttpDownloadImpl(first);
    CloseHttpDownloadImpl(second);
    // The memory block belongs to the caller and is released with FreeTracked.
    FreeTracked(block);
}

TEST_F(LoopbackNetwork, ResetsAndSilenceFailTheDownload)
{
    // The first reply promises 100 bytes and resets the connection after 4; the second sends only
    // a status line and then stays quiet.
    loopback_server::Server server({
        Reply{{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\npart"}, Reply::End::Reset},
        Reply{{"HTTP/1.0 200 OK\r\n"}, Reply::End::Silent},
    });
    const int reset = StartHttpDownloadImpl(Url(server, "/r").c_str(), "", nullptr, nullptr);
    EXPECT_EQ(Run(reset), 2);
    EXPECT_EQ(GetHttpDownloadErrorImpl(reset), 3);

    const int silent = StartHttpDownloadImpl(Url(server, "/s").c_str(), "", nullptr, nullptr);
    // Fifty pumps do not end the silent download, because the fixture's clock has not moved.
    for (int i = 0; i < 50; ++i) {
        testing_support::PumpTheNetworkOnce();
    }
    EXPECT_EQ(GetHttpDownloadStateImpl(silent), -1);
    // Advancing the clock by exactly the silence limit lets the next pump end the download with
    // the same error as a reset.
    clock_.AdvanceMilliseconds(kHttpSilenceLimitMilliseconds);
    EXPECT_EQ(Run(silent), 2);
    EXPECT_EQ(GetHttpDownloadErrorImpl(silent), 3);
    server.Release();
}

TEST_F(LoopbackNetwork, ARefusedConnectionFailsTheStartAtOnce)
{
    std::uint16_t port = 0;
    const int listening = platform::ListenOnLoopback(&port);
    ASSERT_GE(listening, 0);
    // The port was bound a moment ago and is now closed, so a connection to it is refused.
    platform::CloseSocket(listening);  // nobody listens there any more
    const std::uint32_t before = platform::NowMilliseconds();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    EXPECT_EQ(StartHttpDownloadImpl(url.c_str(), "", nullptr, nullptr), -1);
    // The refusal must end the start at once, well inside the two-second connect wait.
    EXPECT_LT(platform::NowMilliseconds() - before, 2000u);
    EXPECT_TRUE(LogHas("127.0.0.1 への接続に失敗しました。"));
    EXPECT_TRUE(LogHas("[10061]"));
    EXPECT_TRUE(LogHas("ダウンロード先ホスト 127.0.0.1 への接続に失敗しました"));
}

TEST_F(LoopbackNetwork, TheListeningSlotAcceptsConnectionsThroughTheEventStep)
{
    std::uint16_t port = 0;
    const int listening = platform::ListenOnLoopback(&port);
    ASSERT_GE(listening, 0);
    ASSERT_GE(InstallListeningSocket(listening), 0);
    // Accepting with no client waiting returns -1 and logs the socket error code.
    EXPECT_EQ(AcceptNetWork(), -1) << "nobody is waiting";
    EXPECT_TRUE(LogHas("ネットワークログ。acceptに失敗しました[10035]"));

    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    // A framed message: a 4-byte little-endian length, 3, then the payload.
    const char frame[] = {3, 0, 0, 0, 'a', 'b', 'c'};
    ASSERT_EQ(::send(client, frame, sizeof frame, 0), static_cast<ssize_t>(sizeof frame));

    NetworkHandle accepted = -1;
    // ProcessNetworkMessages(1) accepts the waiting connection into slot 0; the loop polls until
    // its handle appears.
    ASSERT_TRUE(testing_support::WaitUntil(
        "the connection in slot 0", [&] { return (accepted = NetworkHandleAtSlot(0)) != -1; },
        [] { ProcessNetworkMessages(1); }));
    EXPECT_EQ(GetNetWorkAcceptState(accepted), 1);
    ASSERT_TRUE(
        testing_support::WaitUntil("the frame's 3 bytes", [&] { return GetNetWorkDataLength(accepted) >= 3; }));
    char got[3] = {};
    ASSERT_EQ(NetWorkRecv(accepted, got, 3), 0);
    EXPECT_EQ(std::string(got, 3), "abc");
    EXPECT_EQ(NetWorkSend(accepted, "xy", 2), 0);
    char back[6] = {};
    ASSERT_EQ(::recv(client, back, sizeof back, MSG_WAITALL), 6);
    // The two bytes sent come back framed with a length of 2.
    EXPECT_EQ(std::string(back, 6), std::string("\x02\x00\x00\x00xy", 6));
    ::close(client);
    TermNetwork();
    EXPECT_EQ(NetworkHandleAtSlot(4096), -1) << "the end closes the listening slot too";
}

}  // namespace
