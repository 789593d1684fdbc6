/*
 * Tests the HTTP download slots against a scripted network. Each test queues a Peer whose reply is
 * fed to the program in pieces, starts a download into a file in the fixture's folder or into a
 * memory block, and pumps the network until the slot's state leaves -1. The states seen are -1
 * while running (and for any slot not in use), 0 when done and 2 when failed, with the error read
 * apart. Sent() reads the last queued peer, so a request is checked right after its own Start and
 * before the next one.
 */
#include "media/network/http_download.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "media/core/tracked_memory.h"
#include "media/network/network_fixture.h"
#include "tests/support/network_pump.h"

// Scripts name only what they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using scripted_network::Peer;

// A five-byte body with a matching length, 43 bytes in all; its size doubles as the piece size
// that sends the whole reply at once.
const std::string kOkHello = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";

class HttpDownloads : public NetworkFixture {
protected:
    // Pump passes until the download ends (or the passes run out): its state.
    static int Run(int slot, int passes = 2000)
    {
        // The loop stops as soon as the state leaves -1, so a slot that never started (also -1)
        // uses up every pass.
        for (int i = 0; i < passes && GetHttpDownloadStateImpl(slot) == -1; ++i) {
            testing_support::PumpTheNetworkOnce();
        }
        return GetHttpDownloadStateImpl(slot);
    }
    // With no memory pointer the file target is "", the name taken from the URL; with one, the
    // file target is null and the body goes to a block. post, when given, is a null-ended list of
    // name=value strings.
    static int Start(const char* url, Peer peer, void** memory = nullptr, const char* const* post = nullptr)
    {
        peer.waitForRequest = true;
        scripted_network::QueuePeer(std::move(peer));
        // Answers the slot number, or -1 when the start fails.
        return StartHttpDownloadImpl(url, memory == nullptr ? "" : nullptr, memory, post);
    }
    static const std::string& Sent() { return scripted_network::PeerAt(scripted_network::PeerCount() - 1).sent; }
};

TEST_F(HttpDownloads, HelloArrivesInAFileAndInMemoryWhateverThePieces)
{
    // Pieces of 1, 7 and the whole reply must give the same body, so no line or length is read
    // across a piece's edge wrongly.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, kOkHello.size()}) {
        SCOPED_TRACE(piece);
        // The request path keeps its folder, but the file is saved under the last name, hello.txt;
        // the Host line carries :80 even for the default port.
        const int toFile = Start("http://example.test/dir/hello.txt", Peer{.reply = kOkHello, .pieces = {piece}});
        ASSERT_EQ(toFile, 0);
        EXPECT_EQ(Sent(), "GET /dir/hello.txt HTTP/1.0\r\nHost: example.test:80\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(Run(toFile), 0);
        EXPECT_EQ(GetHttpDownloadTotalSizeImpl(toFile), 5);
        EXPECT_EQ(GetHttpDownloadReceivedSizeImpl(toFile), 5);
        EXPECT_EQ(CloseHttpDownloadImpl(toFile), 0);
        EXPECT_EQ(folder_.Read("hello.txt"), "hello");

        // Set to a non-null value first, so the test sees the download write its block into the
        // caller's pointer.
        void* body = reinterpret_cast<void*>(1);
        const int toMemory = Start("http://example.test/hello.txt", Peer{.reply = kOkHello, .pieces = {piece}}, &body);
        EXPECT_EQ(Run(toMemory), 0);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(body), 5), "hello");
        EXPECT_EQ(CloseHttpDownloadImpl(toMemory), 0);
        // The block stays after the close and is the caller's to free.
        FreeTracked(body);
    }
}

TEST_F(HttpDownloads, RepliesEndDoneOrFailedWithTheirError)
{
    const std::string longLine(300, 'a');
    std::string bigHeader = "HTTP/1.0 200 OK\r\n";
    // Each filler line is 112 bytes, so the header grows past 70000 bytes, beyond 64 KiB (65536).
    while (bigHeader.size() <= 70000) {
        bigHeader += "X-Filler: " + std::string(100, 'f') + "\r\n";
    }
    // One reply per row. A reply ends at its length when the peer keeps the connection open, or at
    // the close when it does not.
    struct Case {
        const char* label;
        std::string reply;
        bool closes;
        // 0 done, 2 failed.
        int state;
        // -1 for a success. Among failures, 1 for a 404, 3 where the connection closed early and 0
        // for other refused replies.
        int error;
        // -1 where no length was taken. For two different lengths the first, 5, is kept though the
        // download fails; "Content-Length:5" with no space is not taken, and the close ends the
        // body.
        int total;
        int received;
    } cases[] = {
        {"200 with its length", kOkHello, true, 0, -1, 5, 5},
        {"404", "HTTP/1.0 404 Not Found\r\n\r\n", true, 2, 1, -1, 0},
        {"500", "HTTP/1.0 500 Oops\r\n\r\n", true, 2, 0, -1, 0},
        {"negative length", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nhello", true, 2, 0, -1, 0},
        {"length not a number", "HTTP/1.0 200 OK\r\nContent-Length: 5x\r\n\r\nhello", true, 2, 0, -1, 0},
        {"overflowing length", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\n", true, 2, 0, -1, 0},
        {"two lengths", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", true, 2, 0, 5, 0},
        {"the same length twice", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello", true, 0, -1, 5, 5},
        {"spaces around the digits", "HTTP/1.0 200 OK\r\nContent-Length:  5 \r\n\r\nhello", true, 0, -1, 5, 5},
        {"no space after the colon", "HTTP/1.0 200 OK\r\nContent-Length:5\r\n\r\nhello", true, 0, -1, -1, 5},
        {"no length, closed", "HTTP/1.0 200 OK\r\n\r\nhello", true, 0, -1, -1, 5},
        {"length zero", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, 0, -1, 0, 0},
        {"more body than its length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello world", false, 0, -1, 5, 5},
        {"closed before its length", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhello", true, 2, 3, 10, 5},
        {"over-long header line", "HTTP/1.0 200 OK\r\nX-Long: " + longLine + "\r\nContent-Length: 5\r\n\r\nhello", true,
         0, -1, 5, 5},
        {"over-long status line", "HTTP/1.0 200 " + longLine + "\r\n\r\n", true, 2, 0, -1, 0},
        {"over 64 KiB of header", bigHeader + "\r\nhello", true, 2, 0, -1, 0},
        {"closed inside a line", "HTTP/1.0 200", true, 2, 3, -1, 0},
        {"closed with nothing said", "", true, 2, 3, -1, 0},
        {"closed inside the header", "HTTP/1.0 200 OK\r\nContent-Le", true, 2, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (bool memory : {false, true}) {
            SCOPED_TRACE(memory ? "memory" : "file");
            void* body = nullptr;
            // Thirteen bytes a piece puts status, header and body lines across the pieces' edges.
            const int slot = Start("http://example.test/f.bin", Peer{.reply = c.reply, .pieces = {13}, .closeAfterReply = c.closes},
                                   memory ? &body : nullptr);
            ASSERT_EQ(slot, 0);
            EXPECT_EQ(Run(slot), c.state);
            EXPECT_EQ(GetHttpDownloadErrorImpl(slot), c.error);
            EXPECT_EQ(GetHttpDownloadTotalSizeImpl(slot), c.total);
            EXPECT_EQ(GetHttpDownloadReceivedSizeImpl(slot), c.received);
            if (memory) {
                // Only a done download leaves a memory block.
                EXPECT_EQ(body != nullptr, c.state == 0) << "a failed download leaves no block";
                // What arrived is checked as a prefix of "hello", as far as the received size
                // says.
                if (body != nullptr && c.received > 0) {
                    EXPECT_EQ(std::string(static_cast<const char*>(body), static_cast<std::size_t>(c.received)),
                              std::string("hello").substr(0, static_cast<std::size_t>(c.received)));
                }
            } else if (c.state == 0) {
                // A file is checked only when the download is done.
                EXPECT_EQ(folder_.Read("f.bin"), std::string("hello").substr(0, static_cast<std::size_t>(c.received)));
            }
            // The close's answer is not checked here: failed and done slots are both closed.
            CloseHttpDownloadImpl(slot);
            FreeTracked(body);
        }
    }
    // The 500 reply leaves its status number in the log.
    EXPECT_TRUE(LogHas("接続に失敗しました (戻り値:500)"));
}

// With no length the body's end is known only from an orderly close; a broken connection fails
// with error 3 and keeps the 3 bytes received.
TEST_F(HttpDownloads, ABrokenConnectionFailsABodyWithoutALength)
{
    const int slot = Start("http://example.test/a", Peer{.reply = "HTTP/1.0 200 OK\r\n\r\nhel", .pieces = {5},
                                                       .closeAfterReply = false, .breakAfterReply = true});
    EXPECT_EQ(Run(slot), 2);
    EXPECT_EQ(GetHttpDownloadErrorImpl(slot), 3);
    EXPECT_EQ(GetHttpDownloadReceivedSizeImpl(slot), 3);
}

// clock_ is the fixture's own clock: 59999 ms of silence leaves the download running, and 1 ms
// more fails it with error 3, a limit of 60000 ms.
TEST_F(HttpDownloads, ASilentServerFailsAfterAMinuteAndASlowOneFinishes)
{
    const int silent = Start("http://example.test/a", Peer{.reply = "HTTP/1.0 200 OK\r\n", .closeAfterReply = false});
    Run(silent, 10);
    clock_.AdvanceMilliseconds(59999);
    EXPECT_EQ(Run(silent, 1), -1);
    clock_.AdvanceMilliseconds(1);
    EXPECT_EQ(Run(silent, 1), 2);
    EXPECT_EQ(GetHttpDownloadErrorImpl(silent), 3);

    // The 43 one-byte pieces come 30000 ms apart, never a minute of silence, so the download
    // finishes well inside the 200 tries.
    const int slow = Start("http://example.test/b", Peer{.reply = kOkHello, .pieces = {1}});
    for (int i = 0; i < 200 && GetHttpDownloadStateImpl(slow) == -1; ++i) {
        clock_.AdvanceMilliseconds(30000);
        Run(slow, 1);
    }
    EXPECT_EQ(GetHttpDownloadStateImpl(slow), 0);
}

TEST_F(HttpDownloads, OneStepTakesAtMostAMebibyte)
{
    const std::string body(3 * 1024 * 1024, 'z');
    void* block = nullptr;
    const int slot = Start("http://example.test/big",
                           Peer{.reply = "HTTP/1.0 200 OK\r\nContent-Length: 3145728\r\n\r\n" + body}, &block);
    // Pumps until the header is read and the total is known, so the next pump is the first to
    // carry only body.
    for (int i = 0; i < 8 && GetHttpDownloadTotalSizeImpl(slot) < 0; ++i) {
        testing_support::PumpTheNetworkOnce();
    }
    testing_support::PumpTheNetworkOnce();
    // One pump takes at most 1 MiB (1048576 bytes) of the 3 MiB body.
    EXPECT_LE(GetHttpDownloadReceivedSizeImpl(slot), 1024 * 1024);
    EXPECT_EQ(Run(slot), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(block), body.size()), body);
    CloseHttpDownloadImpl(slot);
    FreeTracked(block);
}

// 20000 bytes in pieces of 3000 come as seven pieces, the last of 2000; with no length the total
// stays -1 and the block grows to fit.
TEST_F(HttpDownloads, AMemoryBodyWithoutALengthGrowsWithWhatArrives)
{
    std::string body;
    for (int i = 0; i < 20000; ++i) {
        body += static_cast<char>('a' + i % 26);
    }
    void* block = nullptr;
    const int slot = Start("http://example.test/x", Peer{.reply = "HTTP/1.0 200 OK\r\n\r\n" + body, .pieces = {3000}}, &block);
    EXPECT_EQ(Run(slot), 0);
    EXPECT_EQ(GetHttpDownloadTotalSizeImpl(slot), -1);
    ASSERT_EQ(GetHttpDownloadReceivedSizeImpl(slot), 20000);
    EXPECT_EQ(std::string(static_cast<const char*>(block), body.size()), body);
    CloseHttpDownloadImpl(slot);
    FreeTracked(block);
}

// A 2000000000-byte length in memory fails with error 2 before any body arrives, and no block is
// given.
TEST_F(HttpDownloads, AMemoryBodyPastTheLargestFailsAsMemoryThatCannotBeHad)
{
    void* block = nullptr;
    const int slot = Start("http://example.test/x",
                           Peer{.reply = "HTTP/1.0 200 OK\r\nContent-Length: 2000000000\r\n\r\n", .closeAfterReply = false},
                           &block);
    EXPECT_EQ(Run(slot), 2);
    EXPECT_EQ(GetHttpDownloadErrorImpl(slot), 2);
    EXPECT_EQ(block, nullptr);
    // Set to a marker after the failure, so the close is seen to leave the caller's pointer as it
    // is.
    block = reinterpret_cast<void*>(1);
    EXPECT_EQ(CloseHttpDownloadImpl(slot), 0);
    EXPECT_EQ(block, reinterpret_cast<void*>(1)) << "a failed download lets go of the caller's pointer";
}

// A URL with no path, or ending in '/', is requested as given and saved as index.htm. The https
// scheme is still sent with port 80 in Host. Shift-JIS bytes are percent-encoded and a space
// becomes '+', while the saved name is UTF-8.
TEST_F(HttpDownloads, UrlsAreRequestedEncodedAndSavedUnderTheirLastName)
{
    struct Case {
        std::string url;
        std::string request;
        std::string savedAs;  // UTF-8
    } cases[] = {
        {"http://example.test", "GET / HTTP/1.0\r\nHost: example.test:80\r\n", "index.htm"},
        {"http://example.test/dir/", "GET /dir/ HTTP/1.0\r\nHost: example.test:80\r\n", "index.htm"},
        {"http://example.test:8080/a/b.txt", "GET /a/b.txt HTTP/1.0\r\nHost: example.test:8080\r\n", "b.txt"},
        {"https://example.test/x", "GET /x HTTP/1.0\r\nHost: example.test:80\r\n", "x"},
        {platform::SjisLiteral("http://example.test/a b/あ"), "GET /a+b/%82%A0 HTTP/1.0\r\n", "あ"},
        {platform::SjisLiteral("http://example.test/ソ表"), "GET /%83%5C%95%5C HTTP/1.0\r\n", "ソ表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedAs);
        const int slot = Start(c.url.c_str(), Peer{.reply = kOkHello});
        ASSERT_GE(slot, 0);
        EXPECT_EQ(Sent().substr(0, c.request.size()), c.request);
        EXPECT_EQ(Run(slot), 0);
        CloseHttpDownloadImpl(slot);
        EXPECT_EQ(folder_.Read(c.savedAs), "hello");
    }
    // The third case named port 8080, and its peer was connected there.
    EXPECT_EQ(scripted_network::PeerAt(2).connectedTo.port, 8080);
}

// The POST lines end in a bare \n, not the GET's \r\n. Parameters are joined by '&', with a space
// as '+' and '/' as %2F; the Content-Length of 16 is the length of "name=a+b&x=1%2F2".
TEST_F(HttpDownloads, PostSendsItsEncodedBodyAfterTheRequest)
{
    const char* const parameters[] = {"name=a b", "x=1/2", nullptr};
    const int slot = Start("http://example.test/form", Peer{.reply = kOkHello}, nullptr, parameters);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(Sent(), "POST /form HTTP/1.0\nHost: example.test:80\nContent-Length: 16\n\nname=a+b&x=1%2F2");
    EXPECT_EQ(Run(slot), 0);

    // A parameter with no '=' fails the whole start with -1 and a logged message.
    const char* const broken[] = {"name=a", "novalue", nullptr};
    EXPECT_EQ(Start("http://example.test/form", Peer{.reply = kOkHello}, nullptr, broken), -1);
    EXPECT_TRUE(LogHas("HTTP のパラメータ解析に失敗しました"));
    // The connection was already open for the failed start and is closed with it.
    EXPECT_TRUE(scripted_network::PeerAt(1).closedByProgram) << "the connection goes with the failed start";
}

// Each start fails with -1, logs its message and keeps no slot. Port 70000 is over 65535; the long
// host and long path are refused by the URL's parse. scripted_network::Reset clears the peers
// between cases.
TEST_F(HttpDownloads, StartsThatCannotRunFailWithTheirMessageAndKeepNothing)
{
    struct Case {
        std::string url;
        bool fileTarget;
        const char* message;
    } cases[] = {
        {"http://example.test/a", false, "保存先の指定が不正なためダウンロード出来ません"},
        {"example.test/a", true, "の解析に失敗しました"},
        {"http://example.test:70000/a", true, "の解析に失敗しました"},
        {"http://" + std::string(200, 'h') + "/a", true, "の解析に失敗しました"},
        {"http://example.test/" + std::string(300, 'p'), true, "の解析に失敗しました"},
        {"http://example.test/" + std::string(100, '\x01'), true, "の解析に失敗しました"},
        {"http://missing/a", true, "ダウンロード先ホスト missing が見つかりませんでした"},
        {"http://example.test/..", true, "ダウンロードしたファイルを保存するファイル .. を開けませんでした"},
        {"http://example.test/a\\b", true, "を開けませんでした"},
        {"http://example.test/a:b", true, "を開けませんでした"},
        {"http://example.test/a\tb", true, "を開けませんでした"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 40));
        scripted_network::QueuePeer(Peer{.reply = kOkHello});
        // With no memory pointer and a null file target there is nowhere to save, which is the
        // first case.
        EXPECT_EQ(StartHttpDownloadImpl(c.url.c_str(), c.fileTarget ? "" : nullptr, nullptr, nullptr), -1);
        EXPECT_TRUE(LogHas(c.message));
        EXPECT_EQ(GetHttpDownloadStateImpl(0), -1) << "no slot is kept";
        scripted_network::Reset();
    }
    // At least one case fails at the connection and logs it.
    EXPECT_TRUE(LogHas("HTTP ホストへの接続に失敗しました"));
}

// Slots 0 to 99 all run at once. Closing slot i and starting again gets i back, so the lowest free
// slot is taken.
TEST_F(HttpDownloads, AHundredRunAtOnceAndAFreedSlotIsTakenFirst)
{
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Start("http://example.test/a", Peer{.reply = kOkHello, .closeAfterReply = false}), i);
        CloseHttpDownloadImpl(i);
        ASSERT_EQ(Start(("http://example.test/f" + std::to_string(i)).c_str(),
                        Peer{.reply = "HTTP/1.0 200 OK\r\n", .closeAfterReply = false}),
                  i);
    }
    // The 101st start fails and logs that the limit was reached.
    EXPECT_EQ(Start("http://example.test/a", Peer{.reply = kOkHello}), -1);
    EXPECT_TRUE(LogHas("同時にダウンロードしているファイルが限界に達していたためダウンロードを開始できませんでした"));
    EXPECT_EQ(CloseHttpDownloadImpl(42), 0);
    EXPECT_EQ(Start("http://example.test/b", Peer{.reply = kOkHello}), 42);
}

TEST_F(HttpDownloads, BadSlotNumbersAnswerMinusOne)
{
    // 5 is in range but holds no download, and answers like an out-of-range slot.
    for (int slot : {-1, -100, 100, 5}) {
        EXPECT_EQ(GetHttpDownloadStateImpl(slot), -1) << slot;
        EXPECT_EQ(GetHttpDownloadTotalSizeImpl(slot), -1) << slot;
        EXPECT_EQ(GetHttpDownloadReceivedSizeImpl(slot), -1) << slot;
        EXPECT_EQ(CloseHttpDownloadImpl(slot), -1) << slot;
    }
}

// A running download closed by the caller ends as done: its 5 received bytes are handed over in
// the block, and the slot is freed.
TEST_F(HttpDownloads, ClosingARunningDownloadEndsItDoneAndLeavesItsBlock)
{
    void* block = nullptr;
    const int slot = Start("http://example.test/a",
                           Peer{.reply = "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhello", .closeAfterReply = false},
                           &block);
    Run(slot, 20);
    EXPECT_EQ(GetHttpDownloadStateImpl(slot), -1);
    EXPECT_EQ(CloseHttpDownloadImpl(slot), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(block), 5), "hello");
    FreeTracked(block);
    EXPECT_EQ(GetHttpDownloadStateImpl(slot), -1) << "the slot is free";
}

TEST_F(HttpDownloads, AFileThatCannotTakeTheBodyFailsTheDownload)
{
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const int slot = Start("http://example.test/full.bin", Peer{.reply = kOkHello});
    rlimit small = saved;
    // The 3-byte limit is set after the Start and before the body is written, so only the body's
    // writes meet it.
    small.rlim_cur = 3;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int state = Run(slot);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(GetHttpDownloadErrorImpl(slot), 2);
}

TEST_F(HttpDownloads, AProxyGetsTheWholeUrlAndHeadEndsAtTheLength)
{
    // Through a proxy, the request line carries the whole URL with the space as '+'. The Host line
    // names the proxy, and the connection goes to port 3128.
    SetHttpProxy(1, "proxy.test", 3128);
    const int viaProxy = Start("http://example.test:8080/a b", Peer{.reply = kOkHello});
    EXPECT_EQ(Sent(), "GET http://example.test:8080/a+b HTTP/1.0\r\nHost: proxy.test:3128\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(scripted_network::PeerAt(0).connectedTo.port, 3128);
    EXPECT_EQ(Run(viaProxy), 0);
    // An empty proxy host sends requests straight to the URL's host again.
    SetHttpProxy(1, "", 3128);
    Start("http://example.test/direct", Peer{.reply = kOkHello});
    EXPECT_EQ(Sent().substr(0, 20), "GET /direct HTTP/1.0");
    SetHttpProxy(0, nullptr, 0);

    SetHttpHeadRequests(1);
    // A HEAD request ends at its header even though the peer keeps the connection open: the length
    // is kept as the total, and nothing is received.
    const int head = Start("http://example.test/h", Peer{.reply = "HTTP/1.0 200 OK\r\nServer: x\r\nContent-Length: 1234\r\n\r\n",
                                                       .closeAfterReply = false});
    EXPECT_EQ(Sent(), "HEAD /h HTTP/1.0\n\n");
    EXPECT_EQ(Run(head), 0);
    EXPECT_EQ(GetHttpDownloadTotalSizeImpl(head), 1234);
    EXPECT_EQ(GetHttpDownloadReceivedSizeImpl(head), 0);
}

TEST_F(HttpDownloads, TheLibraryEndClosesEveryDownload)
{
    void* block = nullptr;
    Start("http://example.test/a", Peer{.reply = "HTTP/1.0 200 OK\r\n", .closeAfterReply = false}, &block);
    Start("http://example.test/b", Peer{.reply = kOkHello});
    // Every slot is freed and both connections are closed, the running one included. The block of
    // the memory download is still the caller's to free.
    CloseAllHttpDownloads();
    EXPECT_EQ(GetHttpDownloadStateImpl(0), -1);
    EXPECT_EQ(GetHttpDownloadStateImpl(1), -1);
    EXPECT_TRUE(scripted_network::PeerAt(0).closedByProgram);
    EXPECT_TRUE(scripted_network::PeerAt(1).closedByProgram);
    FreeTracked(block);
    ClearHttpDownloadState();
}

}  // namespace
