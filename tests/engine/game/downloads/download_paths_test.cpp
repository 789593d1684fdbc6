// The download's name from its URL and its target folders from a script's folder text.
#include "engine/game/downloads/download_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each URL maps to the name its file is saved under. A URL ending in "/", or with nothing after
// the host, gets "index.htm". A query stays part of the name unless a later "/" cuts it. Text with
// no usable "/" gives an empty name.
TEST(DownloadPaths, TheNameIsTheLibrarysForAUrlWithItsSchemeAndThePathsLastPartOtherwise)
{
    const std::pair<std::string, std::string> cases[] = {
        {"http://host/dir/file.txt", "file.txt"},
        {"http://host/dir/", "index.htm"},
        {"http://127.0.0.1:8080", "index.htm"},
        {"http://host/get?a=1", "get?a=1"},
        {"http://host/get?a=1/2", "2"},
        {"http://host/a/\x83\x5C", "\x83\x5C"},
        {"host/dir/file.txt", "file.txt"},
        {"host/dir/", "index.htm"},
        {"nothing", ""},
        {"/file.txt", ""},  // a "/" at the very start is no separator
        {"", ""},
    };
    for (const auto& [url, name] : cases) {
        // Streaming the URL after the check makes a failure name its own case.
        EXPECT_EQ(DownloadFileNameOf(url), name) << url;
    }
}

// The 127-accepted and 128-refused pair pins the length limit. "..." is taken while "." and ".."
// are refused, so dot names are refused only as those exact names. Either slash, a drive colon and
// control bytes are refused anywhere in the name.
TEST(DownloadPaths, NamesThatCouldLeaveTheFolderOrOverflowTheirFieldAreRefused)
{
    const std::pair<std::string, bool> cases[] = {
        {"file.txt", true},
        {"\x83\x5C.txt", true},  // the 5C of a double-byte character is no backslash
        {"...", true},
        {std::string(127, 'n'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"a\\b", false},
        {"a/b", false},
        {"c:x", false},
        {"a\tb", false},
        {"a\x7F", false},
        {std::string(128, 'n'), false},
    };
    for (const auto& [name, accepted] : cases) {
        // PrintToString escapes the bytes so that control-character and long names stay readable
        // in a failure message.
        EXPECT_EQ(IsAcceptableDownloadName(name), accepted) << testing::PrintToString(name);
    }
}

TEST(DownloadPaths, FoldersFollowedByABackslashAreMadeUnderTheStart)
{
    const std::string start = "Z:\\game";
    // 254 letters plus the backslash make 255, the longest folder accepted. The refusal cases use
    // one letter more.
    const std::string longFolder = std::string(254, 'f').append("\\");
    struct Case {
        std::string folder;
        std::vector<std::string> made;
        std::string target;
    } cases[] = {
        {"", {}, "Z:\\game\\"},
        {"a", {}, "Z:\\game\\a\\"},
        {"a\\b\\", {"Z:\\game\\a\\", "Z:\\game\\a\\b\\"}, "Z:\\game\\a\\b\\"},
        {".\\News\\", {"Z:\\game\\News\\"}, "Z:\\game\\News\\"},
        {"\\x\\\\y", {"Z:\\game\\x\\"}, "Z:\\game\\x\\y\\"},
        {"\x83\x5C\\", {"Z:\\game\\\x83\x5C\\"}, "Z:\\game\\\x83\x5C\\"},
        {longFolder, {"Z:\\game\\" + longFolder}, "Z:\\game\\" + longFolder},
    };
    // Each prefix that ends in a backslash is listed in order in foldersToMake, so "a\\b\\" makes
    // two folders. A last part without a backslash, like "y" in "\\x\\\\y", is only named in the
    // target. Leading separators, doubled separators and ".\\" add nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::optional<DownloadTargetPlan> plan = PlanDownloadTarget(start, c.folder);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->foldersToMake, c.made);
        EXPECT_EQ(plan->targetPath, c.target);
    }
    // A start that already ends in a backslash is joined without doubling it.
    EXPECT_EQ(PlanDownloadTarget("Z:\\game\\", "a\\")->targetPath, "Z:\\game\\a\\") << "one separator";
}

TEST(DownloadPaths, FoldersThatCouldLeaveTheStartOrOverflowAreRefused)
{
    // "a/b\\" shows that a forward slash is refused even with no parent step. The last two entries
    // cross the 255 limit with and without a final backslash.
    const std::string refused[] = {
        "..",
        "..\\",
        "a\\..\\..\\x\\",
        "a/../../x\\",
        "a/b\\",
        "Z:\\x\\",
        "C:x\\",
        "a\x01\\",
        "a\\b\x1F",
        std::string(255, 'f').append("\\"),
        std::string(256, 'f'),
    };
    for (const std::string& folder : refused) {
        // A refusal is the whole plan being absent, with no partial list of folders to make.
        EXPECT_FALSE(PlanDownloadTarget("Z:\\game", folder).has_value()) << testing::PrintToString(folder);
    }
}

}  // namespace
