/*
 * Drives the engine's system-services module against real temporary folders and the process's own
 * state. The exit hook and the message-box recorder are process-wide, so each test that installs
 * one also sets it back. Paths are given in the module's drive form, "Z:" joined to the native
 * path. The tests cover folders, files, free space, the current directory, private fonts,
 * text-mode reads with a size limit, and copies that replace their target.
 */
#include "engine/base/system_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/message_box/message_box.h"
#include "tests/support/temp_folder.h"

namespace {

struct ExitCalled {
    int code;
};

TEST(SystemServices, ExitGoesThroughTheHook)
{
    // The hook throws so the exit can be observed without ending the test process; the FAIL after
    // the call catches a version that returns.
    system_services::InstallExitHook([](int code) { throw ExitCalled{code}; });
    try {
        system_services::ExitProcess(1);
        FAIL() << "returned";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    system_services::InstallExitHook(nullptr);
}

TEST(SystemServices, MessageBoxCarriesShiftJisTexts)
{
    std::vector<std::pair<std::string, std::string>> shown;
    platform::InstallMessageBoxRecorder(
        [&](std::string_view text, std::string_view caption) { shown.emplace_back(text, caption); });
    system_services::ShowMessageBox(system_services::SjisText("起動に失敗しました"),
                                    system_services::SjisText("エラー"));
    // The recorder is removed before the ASSERT below, which would return early and leave it
    // installed if the count were wrong.
    platform::InstallMessageBoxRecorder(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    // Compared byte for byte with what SjisText produced from the source literals, so the texts
    // reach the box unconverted.
    EXPECT_EQ(shown[0].first, "\x8b\x4e\x93\xae\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd");
    EXPECT_EQ(shown[0].second, "\x83\x47\x83\x89\x81\x5b");
}

TEST(SystemServices, FoldersFilesAndFreeSpace)
{
    testing_support::TempFolder folder;
    // The native path goes behind the drive prefix, and the parts below it are joined with
    // backslashes.
    const std::string root = "Z:" + folder.Native();
    ASSERT_TRUE(system_services::MakeFolder(root + "\\Save"));
    // Making a folder that already exists still reports success.
    EXPECT_TRUE(system_services::MakeFolder(root + "\\Save"));
    EXPECT_FALSE(system_services::FileExists(root + "\\Save"));
    EXPECT_FALSE(system_services::FileExists(root + "\\Save\\SaveData01.sav"));
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(system_services::WriteFileReplacingOutcome(root + "\\Save\\SaveData01.sav", bytes),
              system_services::FileWriteOutcome::kWritten);
    // The name is given in a different case and is still found, so lookups here do not depend on
    // letter case.
    EXPECT_TRUE(system_services::FileExists(root + "\\save\\savedata01.SAV"));
    EXPECT_TRUE(system_services::FreeBytes(root + "\\Save").has_value());
    EXPECT_TRUE(system_services::DeleteFile(root + "\\Save\\SaveData01.sav"));
    EXPECT_FALSE(system_services::DeleteFile(root + "\\Save\\SaveData01.sav"));
    // The folder Nowhere does not exist, and the write fails rather than creating it.
    EXPECT_EQ(system_services::WriteFileReplacingOutcome(root + "\\Nowhere\\x.sav", bytes),
              system_services::FileWriteOutcome::kFailed);
}

TEST(SystemServices, CurrentDirectoryInWindowsForm)
{
    std::optional<std::string> before = system_services::GetCurrentDirectory();
    ASSERT_TRUE(before);
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    // temp.string() has forward slashes, yet the directory is accepted and is then reported with a
    // backslash after the drive.
    ASSERT_TRUE(system_services::SetCurrentDirectory("Z:" + temp.string()));  // slashes work too
    std::optional<std::string> now = system_services::GetCurrentDirectory();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->substr(0, 3), "Z:\\");
    // The comparison goes through canonical so that a temp path given through a link still matches
    // the process's working directory.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(temp));
    EXPECT_FALSE(system_services::SetCurrentDirectory("Z:\\no\\such\\folder\\here"));
    ASSERT_TRUE(system_services::SetCurrentDirectory(*before));
}

TEST(SystemServices, PrivateFontsGoToTheFontServiceByTheirNameInTheCurrentFolder)
{
    const std::filesystem::path installed = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!std::filesystem::exists(installed)) {
        GTEST_SKIP() << "no IPA font installed";
    }
    testing_support::TempFolder folder;
    // The font is copied under a mixed-case name, and the working directory is moved there so the
    // bare relative names resolve inside the temporary folder.
    std::filesystem::copy_file(installed, folder.Path() / "Game.TTF");
    folder.Write("broken.ttf", "not a font");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    EXPECT_TRUE(system_services::AddFontResourceFile("Game.TTF"));
    EXPECT_FALSE(system_services::AddFontResourceFile("missing.ttf"));
    EXPECT_FALSE(system_services::AddFontResourceFile("broken.ttf"));
    EXPECT_TRUE(system_services::RemoveFontResourceFile("Game.TTF"));
    // Removing a second time fails, since the font is no longer added.
    EXPECT_FALSE(system_services::RemoveFontResourceFile("Game.TTF"));
    std::filesystem::current_path(before);
}

// Text mode as the game's files expect it: a carriage return before a line feed goes, a lone
// one stays; a file longer than the limit gives its start and says so.
TEST(SystemServices, TextFilesFoldTheirLineEnds)
{
    // Each case is checked both through FoldCrLf and through a file read back. "\r\r\n" keeps its
    // lone first carriage return and folds the pair into "\n". The case built with an explicit
    // length shows that an embedded zero byte survives.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a\r\nb", "a\nb"},
        {"\r\n\r\n", "\n\n"},
        {"\r\r\n", "\r\n"},
        {"lone\rcr", "lone\rcr"},
        {"ends\r", "ends\r"},
        {"\n\r", "\n\r"},
        {std::string("z\0\r\n", 4), std::string("z\0\n", 3)},
    };
    testing_support::TempFolder folder;
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(system_services::FoldCrLf(bytes), text);
        folder.Write("t.txt", bytes);
        const std::optional<system_services::TextFileRead> read =
            system_services::ReadTextFile("Z:" + folder.Native() + "\\t.txt", 1000);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, text);
        EXPECT_FALSE(read->cut);
    }
    // Twelve bytes against a limit of 6: the read takes "0123\r\n" and folds it to "0123\n", five
    // characters, so the limit counts file bytes before folding.
    folder.Write("long.txt", "0123\r\n456789");
    const std::optional<system_services::TextFileRead> cut =
        system_services::ReadTextFile("Z:" + folder.Native() + "\\long.txt", 6);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->text, "0123\n");
    EXPECT_TRUE(cut->cut);
    EXPECT_FALSE(system_services::ReadTextFile("Z:" + folder.Native() + "\\none.txt", 6).has_value());
}

TEST(SystemServices, CopiesReplaceTheirTarget)
{
    testing_support::TempFolder folder;
    const std::string root = "Z:" + folder.Native();
    folder.Write("a.txt", "new");
    folder.Write("b.txt", "old and longer");
    // The target was longer than the source, and nothing of its old tail remains after the copy.
    EXPECT_EQ(system_services::CopyFileReplacing(root + "\\a.txt", root + "\\b.txt"),
              system_services::FileWriteOutcome::kWritten);
    EXPECT_EQ(folder.Read("b.txt"), "new");
    // A copy from a missing source fails and leaves the target as it was.
    EXPECT_EQ(system_services::CopyFileReplacing(root + "\\none.txt", root + "\\b.txt"),
              system_services::FileWriteOutcome::kFailed);
    EXPECT_EQ(folder.Read("b.txt"), "new");
}

}  // namespace
