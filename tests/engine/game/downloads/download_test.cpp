// The download against servers on 127.0.0.1: where files go, what scripts see, each failure's
// box, and what a hostile URL or folder cannot reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/system_services.h"
#include "tests/engine/game/downloads/download_fixture.h"
#include "tests/support/bounded_wait.h"

namespace {

using loopback_server::Reply;
using testing_support::DownloadFixture;

// Passed as Start's result argument, this number shows in a box as the download starts. The
// variable then receives the downloaded text.
constexpr std::int32_t kText = 3000005;  // string variable 5

std::string OkReply(const std::string& body)
{
    // The length is derived from the body, so the library knows when the whole file has come.
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The empty subclass only gives these tests their own suite name over the shared fixture.
class Downloads : public DownloadFixture {};

// A device of `size` bytes holding the folder: what is free is its size less the files in it.
class SmallDevice {
public:
    // The query recounts every regular file under the folder on each call, so free space shrinks
    // as the download and its copy are written. For example, a size of margin+1000 with an empty
    // folder reports margin+1000 free.
    SmallDevice(const std::filesystem::path& folder, std::uint64_t size)
    {
        system_services::InstallFreeBytesQuery([folder, size](std::string_view) -> std::optional<std::uint64_t> {
            std::uint64_t used = 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                used += entry.is_regular_file() ? entry.file_size() : 0;
            }
            // Once the files outgrow the size, the result stays at 0 rather than wrapping around
            // as an unsigned number.
            return used < size ? size - used : 0;
        });
    }
    // The destructor removes the query again. Copying is deleted so that this removal happens
    // exactly once.
    ~SmallDevice() { system_services::InstallFreeBytesQuery(nullptr); }
    SmallDevice(const SmallDevice&) = delete;
    SmallDevice& operator=(const SmallDevice&) = delete;
};

TEST_F(Downloads, AFinishedDownloadLandsInItsFolderWithItsTextFolded)
{
    // The body mixes CRLF pairs with a lone CR. Only the pairs are folded, to "\n", in the text
    // variable, while the file keeps every byte.
    const std::string body = "line one\r\nline two\r\nlone\rend";
    loopback_server::Server server({Reply{{OkReply(body)}}});
    ASSERT_TRUE(Start(Url(server, "/news/today.txt"), "a\\b\\", false, kText));
    EXPECT_EQ(Download().state, 0);
    EXPECT_EQ(Download().busy, 1);
    RunToEnd();
    EXPECT_EQ(Download().state, 1);
    EXPECT_EQ(root_.Read("start/a/b/today.txt"), body) << "the file is copied as it came";
    EXPECT_EQ(GetVariableStore().GetStringVariable(kText), "line one\nline two\nlone\rend");
    EXPECT_TRUE(WorkFolderEmpty());
    // Tree leaves out work folders; "Save" appears in every start tree these tests check.
    EXPECT_EQ(Tree(StartPath()), (std::set<std::string>{"Save", "a", "a/b", "a/b/today.txt"}));
    // The box of the result variable's number came at the start, and no other.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].first, "3000005");
    // After a finish, both 43 and 44 hold the body's size and 48 is 1, matching state.
    EXPECT_EQ(SystemVariable(43), static_cast<std::int32_t>(body.size()));
    EXPECT_EQ(SystemVariable(44), static_cast<std::int32_t>(body.size()));
    EXPECT_EQ(SystemVariable(48), 1);
    // The request line must carry the URL's path unchanged and ask for HTTP/1.0.
    EXPECT_EQ(server.Requests().at(0).rfind("GET /news/today.txt HTTP/1.0\r\n", 0), 0u);
}

TEST_F(Downloads, DeleteAfterKeepsTheTextAndNoFile)
{
    loopback_server::Server server({Reply{{OkReply("kept\r\n")}}});
    // With deleteAfter true, the text still reaches the variable and the folder is still made. No
    // file is left in it.
    ASSERT_TRUE(Start(Url(server, "/gone.txt"), "News\\", true, kText));
    RunToEnd();
    EXPECT_EQ(Download().state, 1);
    EXPECT_EQ(GetVariableStore().GetStringVariable(kText), "kept\n");
    EXPECT_EQ(Tree(StartPath()), (std::set<std::string>{"News", "Save"}));
    EXPECT_TRUE(WorkFolderEmpty());
}

TEST_F(Downloads, NamesComeFromTheUrlAsTheLibrarySavesThem)
{
    struct Case {
        const char* path;
        const char* saved;
    } cases[] = {
        {"/dir/", "index.htm"},
        {"", "index.htm"},
        {"/get.php?id=1", "get.php?id=1"},
        {"/a/\x83\x5C.txt", "\xE3\x82\xBD.txt"},  // "ソ": its second byte is no separator
    };
    // All cases share one fixture, so "Got" is removed after each case. This way the next Read can
    // only find that case's own file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        loopback_server::Server server({Reply{{OkReply("x")}}});
        ASSERT_TRUE(Start(Url(server, c.path), "Got\\"));
        RunToEnd();
        EXPECT_EQ(Download().state, 1);
        EXPECT_EQ(root_.Read(std::string("start/Got/") + c.saved), "x");
        std::filesystem::remove_all(StartPath() / "Got");
    }
    // With the default result of 0, no box of a variable's number appears, and none of the names
    // fails.
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Downloads, FoldersAreMadeOnlyWhenFollowedByABackslash)
{
    struct Case {
        const char* folder;
        std::set<std::string> tree;  // besides "Save"
    } cases[] = {
        {"a", {}},  // names the folder a, makes nothing: the copy fails unseen
        {".\\News\\", {"News", "News/f.txt"}},
        {"\\x\\\\y\\", {"x", "x/y", "x/y/f.txt"}},
        {"", {"f.txt"}},
        {"a\\b", {"a"}},  // a is made, the copy into a\b fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        loopback_server::Server server({Reply{{OkReply("body")}}});
        ASSERT_TRUE(Start(Url(server, "/f.txt"), c.folder, false, 0));
        RunToEnd();
        // The cases "a" and "a\\b" name folders that do not exist, so their copies fail. State
        // still becomes 1.
        EXPECT_EQ(Download().state, 1) << "a failed copy is not reported";
        std::set<std::string> expected = c.tree;
        expected.insert("Save");
        EXPECT_EQ(Tree(StartPath()), expected);
        EXPECT_TRUE(WorkFolderEmpty());
        // Every entry except the work folders is cleared, so each case starts from a bare start
        // folder.
        for (const auto& entry : std::filesystem::directory_iterator(StartPath())) {
            if (entry.path().filename().string().rfind("~download.", 0) != 0) {
                std::filesystem::remove_all(entry.path());
            }
        }
    }
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Downloads, AnExistingFolderTakesTheCopyAndAnOldFileIsReplacedWhole)
{
    // The old file is longer than the new body, so a leftover tail would show if the file were
    // overwritten in place rather than replaced.
    root_.Write("start/a/f.txt", "an older and longer file");
    loopback_server::Server server({Reply{{OkReply("new")}}});
    ASSERT_TRUE(Start(Url(server, "/f.txt"), "a"));
    RunToEnd();
    EXPECT_EQ(root_.Read("start/a/f.txt"), "new");
    EXPECT_EQ(Tree(StartPath()), (std::set<std::string>{"Save", "a", "a/f.txt"}));
}

TEST_F(Downloads, WithoutALengthTheTotalIsWhatArrived)
{
    // Without Content-Length, the end of the connection marks the end of the body. Both sizes then
    // become the 12 bytes that arrived.
    loopback_server::Server server({Reply{{"HTTP/1.0 200 OK\r\n\r\n", "twelve bytes"}}});
    ASSERT_TRUE(Start(Url(server, "/n.bin"), "", false, kText));
    RunToEnd();
    EXPECT_EQ(Download().state, 1);
    EXPECT_EQ(SystemVariable(43), 12);
    EXPECT_EQ(SystemVariable(44), 12);
    EXPECT_EQ(GetVariableStore().GetStringVariable(kText), "twelve bytes");
}

TEST_F(Downloads, TextStopsAtItsFirstZeroByte)
{
    loopback_server::Server server({Reply{{OkReply(std::string("ab\0cd", 5))}}});
    ASSERT_TRUE(Start(Url(server, "/z.bin"), "", false, kText));
    RunToEnd();
    // The text stops at the zero byte while the file keeps all five bytes.
    EXPECT_EQ(GetVariableStore().GetStringVariable(kText), "ab");
    EXPECT_EQ(root_.Read("start/z.bin"), std::string("ab\0cd", 5));
}

TEST_F(Downloads, ProgressVariablesFollowARunningTransferThenItsFailure)
{
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n";
    // The Silent end makes the server send 400 of the 1000 promised bytes and then hold the
    // connection until Release.
    loopback_server::Server server({Reply{{head, std::string(400, 'p')}, Reply::End::Silent}});
    ASSERT_TRUE(Start(Url(server, "/big.bin"), "Big\\"));
    ASSERT_TRUE(testing_support::WaitUntil("the first 400 bytes", [&] { return GetHttpDownloadReceivedSize(Download().slot) >= 400; },
                          testing_support::PumpTheNetworkOnce));
    Poll();
    EXPECT_EQ(SystemVariable(43), 400);
    EXPECT_EQ(SystemVariable(44), 1000);
    // The first poll takes the estimate's only sample, so there is no speed yet.
    EXPECT_EQ(SystemVariable(45), 0) << "one sample gives no speed";
    EXPECT_EQ(SystemVariable(46), 0);
    EXPECT_EQ(SystemVariable(48), 0);
    // Advancing the virtual clock by 2000 ms gives a second sample: 400 bytes over 2 s is 200 a
    // second, and the 600 bytes left take 3 s.
    clock_.AdvanceMilliseconds(2000);
    Poll();
    EXPECT_EQ(SystemVariable(45), 200) << "400 bytes over two seconds";
    EXPECT_EQ(SystemVariable(46), 2000);
    EXPECT_EQ(SystemVariable(47), 3) << "600 bytes left at 200 a second";
    EXPECT_EQ(SystemVariable(48), 0);
    EXPECT_EQ(Download().busy, 1);

    // The server goes away with 600 bytes missing.
    server.Release();
    RunToEnd();
    EXPECT_EQ(SystemVariable(48), -1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].first, "ファイル big.bin のダウンロードでエラーが発生しました 0");
    EXPECT_TRUE(WorkFolderEmpty()) << "no partial file stays";
    // The folder "Big" stays, made at the start, but neither the partial file nor its copy
    // remains.
    EXPECT_EQ(Tree(StartPath()), (std::set<std::string>{"Big", "Save"}));
}

TEST_F(Downloads, EachFailureShowsItsBoxAndEndsWithStateMinusOne)
{
    {
        SCOPED_TRACE("a 404 reply");
        loopback_server::Server server({Reply{{"HTTP/1.0 404 Not Found\r\n\r\n"}}});
        ASSERT_TRUE(Start(Url(server, "/missing.txt"), "", false, kText));
        RunToEnd();
        EXPECT_EQ(SystemVariable(48), -1);
        // Two boxes appear here because kText first shows its number, and the failure's box comes
        // second.
        ASSERT_EQ(boxes_.shown.size(), 2u);
        EXPECT_EQ(boxes_.shown[1].first, "ファイル missing.txt のダウンロードでエラーが発生しました 0");
        // The failed download leaves the text variable empty.
        EXPECT_EQ(GetVariableStore().GetStringVariable(kText), "");
    }
    boxes_.shown.clear();
    {
        SCOPED_TRACE("a URL without //");
        loopback_server::Server server({});
        const std::string url = "127.0.0.1:" + std::to_string(server.Port()) + "/x.txt";
        // Start still returns true for a URL it cannot begin. The failure shows as busy 0 and
        // state -1 at once, with a box giving the file name and the URL.
        EXPECT_TRUE(Start(url, ""));
        EXPECT_EQ(Download().busy, 0);
        EXPECT_EQ(SystemVariable(48), -1) << "a failed start stays failed";
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].first, "ファイル x.txt のダウンロードに失敗しました URL=" + url);
    }
    boxes_.shown.clear();
    {
        SCOPED_TRACE("a URL without /");
        EXPECT_TRUE(Start("nothing", "News\\"));
        EXPECT_EQ(Download().busy, 0);
        EXPECT_EQ(SystemVariable(48), -1);
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].first, "URLのファイル名がありません => nothing");
        // The name is checked before any folder is made, so "News" never appears.
        EXPECT_FALSE(std::filesystem::exists(StartPath() / "News")) << "nothing is made before the name";
    }
    boxes_.shown.clear();
    {
        SCOPED_TRACE("the file gone before the last poll");
        loopback_server::Server server({Reply{{OkReply("soon gone")}}});
        ASSERT_TRUE(Start(Url(server, "/g.txt"), "G\\", false, kText));
        // Pumping only the library lets the file be removed between the library's end and the
        // game's poll. That poll then finds no data and fails.
        PumpUntilTheLibraryEnds();
        ASSERT_EQ(GetHttpDownloadState(Download().slot), 0);
        // work_.Path() is a Windows-style path, so it is converted to a native path before the
        // file is removed.
        std::filesystem::remove(*platform::WindowsPathToNative(work_.Path() + "\\g.txt"));
        Poll();
        EXPECT_EQ(Download().busy, 0);
        EXPECT_EQ(SystemVariable(48), -1);
        ASSERT_EQ(boxes_.shown.size(), 2u);
        EXPECT_EQ(boxes_.shown[1].first, "ダウンロードしたデータが見つかりません");
        EXPECT_FALSE(std::filesystem::exists(StartPath() / "G" / "g.txt"));
    }
}

TEST_F(Downloads, AFailedStartReadsTheSizesOfNoDownload)
{
    loopback_server::Server server({Reply{{OkReply("twelve bytes")}}});
    ASSERT_TRUE(Start(Url(server, "/one.txt"), ""));
    RunToEnd();
    ASSERT_EQ(SystemVariable(43), 12);
    ASSERT_EQ(SystemVariable(44), 12);
    EXPECT_TRUE(Start("127.0.0.1:" + std::to_string(server.Port()) + "/two.txt", ""));
    // A start that fails after a finished download sets 43 and 44 to -1 instead of keeping the
    // earlier 12.
    EXPECT_EQ(SystemVariable(43), -1);
    EXPECT_EQ(SystemVariable(44), -1);
    EXPECT_EQ(SystemVariable(48), -1);
}

// A download that would leave less than the margin free fails as a broken transfer, leaving
// nothing behind: a length that does not fit before its body comes, a body without a length as
// it runs into the margin, and a whole file whose copy would not fit.
TEST_F(Downloads, ADownloadThatWouldNearlyFillTheDeviceFailsAsABrokenTransfer)
{
    const std::string body(2000, 'b');
    const std::string sized = "HTTP/1.0 200 OK\r\nContent-Length: 2000\r\n\r\n";
    struct Case {
        const char* what;
        std::uint64_t room;  // free beyond the margin before the download
        Reply reply;
    } cases[] = {
        {"a length that does not fit", 1000, Reply{{sized}, Reply::End::Silent}},
        {"a body without a length", 1000, Reply{{"HTTP/1.0 200 OK\r\n\r\n", body}, Reply::End::Silent}},
        {"a copy that does not fit", 3000, Reply{{sized, body}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.shown.clear();
        // The room is counted beyond kDownloadFreeMargin. A declared 2000 bytes against a room of
        // 1000 fails before the body. A body without a length fails as it runs into the margin. A
        // room of 3000 holds the download but not its 2000-byte copy as well.
        SmallDevice device(StartPath(), kDownloadFreeMargin + c.room);
        loopback_server::Server server({c.reply});
        ASSERT_TRUE(Start(Url(server, "/big.bin"), "Big\\"));
        RunToEnd();
        EXPECT_EQ(SystemVariable(48), -1);
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].first, "ファイル big.bin のダウンロードでエラーが発生しました 0");
        EXPECT_TRUE(WorkFolderEmpty());
        EXPECT_EQ(Tree(StartPath()), (std::set<std::string>{"Big", "Save"}));
    }
    // With room for the file and its copy it lands.
    boxes_.shown.clear();
    // A room of 4000 covers both the 2000-byte download and its copy.
    SmallDevice device(StartPath(), kDownloadFreeMargin + 4000);
    loopback_server::Server server({Reply{{sized, body}}});
    ASSERT_TRUE(Start(Url(server, "/big.bin"), "Big\\"));
    RunToEnd();
    EXPECT_EQ(SystemVariable(48), 1);
    EXPECT_EQ(root_.Read("start/Big/big.bin"), body);
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Downloads, ASecondDownloadWhileOneRunsIsRefused)
{
    loopback_server::Server server({Reply{{OkReply("one")}}});
    ASSERT_TRUE(Start(Url(server, "/one.txt"), ""));
    // The second start is refused before any folder is made and before any request, so the server
    // sees only one request.
    EXPECT_FALSE(Start(Url(server, "/two.txt"), "Two\\"));
    EXPECT_FALSE(std::filesystem::exists(StartPath() / "Two"));
    RunToEnd();
    EXPECT_EQ(root_.Read("start/one.txt"), "one");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(Downloads, HostileNamesAndFoldersAreRefusedAndReachNothing)
{
    // "outside.txt" sits next to the start folder. Checking the whole root in every case shows
    // that nothing outside the start is made or changed.
    root_.Write("outside.txt", "mine");
    loopback_server::Server server({});
    const std::string base = Url(server, "");
    const std::string longName(128, 'n');
    const std::string longFolder = std::string(255, 'f') + "\\";
    struct Case {
        std::string path;    // behind the server's address
        std::string folder;
    } cases[] = {
        {"/..", ""},
        {"/a\\..\\..\\outside.txt", ""},
        {"/c:x", ""},
        {"/a\x01" "b", ""},
        {"/" + longName, ""},
        {"/ok.txt", "..\\"},
        {"/ok.txt", "a\\..\\..\\x\\"},
        {"/ok.txt", "a/../../x\\"},
        {"/ok.txt", "Z:\\x\\"},
        {"/ok.txt", "C:x\\"},
        {"/ok.txt", "a\x01\\"},
        {"/ok.txt", longFolder},
        {"/ok.txt", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " into " + c.folder);
        boxes_.shown.clear();
        const std::string url = base + c.path;
        EXPECT_TRUE(Start(url, c.folder));
        EXPECT_EQ(Download().busy, 0);
        EXPECT_EQ(Download().state, -1);
        ASSERT_EQ(boxes_.shown.size(), 1u);
        // Every refusal, whether of the name or of the folder, shows the same box about a missing
        // URL file name.
        EXPECT_EQ(boxes_.shown[0].first.rfind("URLのファイル名がありません => ", 0), 0u);
        EXPECT_EQ(Tree(root_.Path()), (std::set<std::string>{"outside.txt", "start"}));
    }
    // No refused case reaches the network.
    EXPECT_TRUE(server.Requests().empty());
    // Just inside the fields: a 127-byte name and a 255-byte folder are taken.
    EXPECT_TRUE(Start(base + "/" + std::string(127, 'n'), std::string(254, 'f') + "\\"));
    EXPECT_EQ(Download().busy, 1);
}

TEST_F(Downloads, ASaveOfTheDownloadsNameSurvives)
{
    root_.Write("start/Save/SaveData03.sav", "slot three");
    loopback_server::Server server({Reply{{OkReply("not a save")}}});
    ASSERT_TRUE(Start(Url(server, "/SaveData03.sav"), "News\\"));
    RunToEnd();
    EXPECT_EQ(Download().state, 1);
    // A download named like a save lands only in its own folder, and the save in "Save" keeps its
    // content.
    EXPECT_EQ(root_.Read("start/Save/SaveData03.sav"), "slot three");
    EXPECT_EQ(root_.Read("start/News/SaveData03.sav"), "not a save");
}

TEST_F(Downloads, TheWorkFolderGoesWithItsOwner)
{
    loopback_server::Server server({Reply{{OkReply("w")}}});
    ASSERT_TRUE(Start(Url(server, "/w.txt"), ""));
    RunToEnd();
    // The work folder stays after the download ends until its owner removes it.
    EXPECT_EQ(Tree(StartPath(), true).size(), 3u) << "Save, w.txt and the work folder";
    work_.Remove();
    EXPECT_EQ(Tree(StartPath(), true), (std::set<std::string>{"Save", "w.txt"}));
}

}  // namespace
