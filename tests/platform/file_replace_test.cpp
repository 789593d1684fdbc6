#include "platform/files/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

TEST(FileReplace, ReplacesWholeAndLeavesNoTemporaryFile)
{
    testing_support::TempFolder folder;
    folder.Write("data/Save.dat", "old contents");
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 5};
    ASSERT_TRUE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\DATA\\save.dat", bytes));
    // The existing entry's name is kept although the path's case differs.
    EXPECT_EQ(folder.Read("data/Save.dat"), std::string("\x01\x02\x03\x00\x05", 5));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path() / "data")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);

    ASSERT_TRUE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\data\\new.dat", {}));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "new.dat"));
}

TEST(FileReplace, MissingFolderFails)
{
    testing_support::TempFolder folder;
    const std::vector<std::uint8_t> bytes = {1};
    EXPECT_FALSE(platform::ReplaceFileContents("Z:" + folder.Native() + "\\none\\x.dat", bytes));
}

}  // namespace
