/*
 * Tests the conversion between Windows-style paths in Shift-JIS and native paths, where drive Z:
 * stands for the native root and other drives or server paths have no conversion. It also tests
 * lookups that match each part of a path against the disk without regard to ASCII case. The table
 * tests call the pure conversions with no disk access. The PathLookup fixture writes files into a
 * temporary folder and puts that folder's own path, in Windows form, in front of each input. The
 * current-directory test changes the process's working directory and sets it back before it ends.
 */
#include "platform/paths/windows_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/text/sjis_text.h"
#include "support/temp_folder.h"

namespace {

using platform::NativePathToWindows;
using platform::WindowsPathToNative;
using testing_support::TempFolder;

// An empty native value means the Windows path has no conversion; the reverse test always fills it
// and dereferences it.
struct PathCase {
    const char* windows;
    std::optional<std::string> native;
};

TEST(WindowsPaths, WindowsToNativeByTable)
{
    // "Z:" alone gives "." and "Z:a\\b" gives a relative path, while a leading backslash with no
    // drive is rooted. 0x83 0x5C is one double-byte character, so its 0x5C is not a separator. A
    // lead byte at the end, or 0xA0 on its own, fails the conversion.
    const PathCase cases[] = {
        {"Z:\\home\\x", "/home/x"},
        {"z:\\home\\x", "/home/x"},
        {"Z:\\", "/"},
        {"Z:", "."},
        {"Z:a\\b", "a/b"},
        {"\\usr\\share", "/usr/share"},
        {"Kelvarin\\BasicData\\DataBase.dat", "Kelvarin/BasicData/DataBase.dat"},
        {"a/b\\c", "a/b/c"},
        {".\\x\\..\\y", "./x/../y"},
        {"\x83\x5c\x83\x74\x83\x67\\x", "ソフト/x"},  // 0x5C inside a character stays
        {"C:\\Windows", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"bad\x83", std::nullopt},
        {"\xa0", std::nullopt},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(WindowsPathToNative(c.windows), c.native) << c.windows;
    }
}

TEST(WindowsPaths, NativeToWindowsByTable)
{
    // A native name fails when it has no CP932 code, as with é, or when it holds a backslash that
    // would split it in two on the Windows side.
    const PathCase cases[] = {
        {"Z:\\home\\x", "/home/x"},
        {"Z:\\", "/"},
        {"a\\b", "a/b"},
        {"Z:\\tmp\\\x83\x5c", "/tmp/ソ"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(NativePathToWindows(*c.native), std::string(c.windows)) << *c.native;
    }
    EXPECT_FALSE(NativePathToWindows("/tmp/caf\xc3\xa9"));  // é has no CP932 code
    EXPECT_FALSE(NativePathToWindows("/tmp/a\\b"));          // would read as two names
}

// The dereference relies on the temporary folder's native path converting, so it must hold only
// CP932 characters and no backslash.
class PathLookup : public ::testing::Test {
protected:
    std::string Windows(const std::string& relative) const
    {
        return *NativePathToWindows(folder.Native()) + "\\" + relative;
    }
    TempFolder folder;
};

// Each part is matched ASCII-case-insensitively, and the result takes the casing found on disk.
// SjisLiteral builds the Japanese input in Shift-JIS, while the expected result is the native
// name. A missing file or a missing folder gives no result.
TEST_F(PathLookup, FindsEachComponentIgnoringAsciiCase)
{
    folder.Write("Picture/Face.PNG", "x");
    folder.Write("ソフト/Data.bin", "y");
    const std::string base = folder.Native();
    struct {
        std::string windows;
        std::optional<std::string> native;
    } cases[] = {
        {"Picture\\Face.PNG", base + "/Picture/Face.PNG"},
        {"picture\\face.png", base + "/Picture/Face.PNG"},
        {"PICTURE\\FACE.png", base + "/Picture/Face.PNG"},
        {platform::SjisLiteral("ソフト\\data.BIN"), base + "/ソフト/Data.bin"},
        {"picture\\missing.png", std::nullopt},
        {"nofolder\\face.png", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ResolveExistingPath(Windows(c.windows)), c.native) << c.windows;
    }
}

// Both files match "Readme.txt"; the one first in byte order wins, since 'R' (0x52) sorts before
// 'r' (0x72).
TEST_F(PathLookup, TakesTheFirstOfSeveralMatchesInByteOrder)
{
    folder.Write("readme.TXT", "1");
    folder.Write("README.txt", "2");
    EXPECT_EQ(platform::ResolveExistingPath(Windows("Readme.txt")), folder.Native() + "/README.txt");
}

// Parts that exist are matched to their casing on disk, and a last part that does not exist is
// kept as written. If a folder along the way is missing, the call fails.
TEST_F(PathLookup, PathForCreateKeepsNewNamesAndMatchesOldOnes)
{
    folder.Write("Save/SaveData01.sav", "s");
    EXPECT_EQ(platform::ResolvePathForCreate(Windows("save\\savedata01.SAV")),
              folder.Native() + "/Save/SaveData01.sav");
    EXPECT_EQ(platform::ResolvePathForCreate(Windows("save\\New.sav")), folder.Native() + "/Save/New.sav");
    EXPECT_FALSE(platform::ResolvePathForCreate(Windows("nofolder\\New.sav")));
}

// Setting "sub" and then reading the directory back gives the casing on disk, "Sub". The resolved
// "X" stays relative, as "x", once the directory has moved.
TEST_F(PathLookup, CurrentDirectoryRoundTripsInWindowsForm)
{
    folder.Write("Sub/x", "x");
    std::optional<std::string> before = platform::GetCurrentDirectoryPath();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->substr(0, 3), "Z:\\");

    ASSERT_TRUE(platform::SetCurrentDirectoryPath(Windows("sub")));
    EXPECT_EQ(platform::GetCurrentDirectoryPath(), Windows("Sub"));
    EXPECT_EQ(platform::ResolveExistingPath("X"), "x");  // relative names follow the change
    EXPECT_FALSE(platform::SetCurrentDirectoryPath(Windows("missing")));

    ASSERT_TRUE(platform::SetCurrentDirectoryPath(*before));
    EXPECT_EQ(platform::GetCurrentDirectoryPath(), before);
}

// SjisEndsWithChar is used so that a trailing 0x5C which is the second byte of a double-byte
// character does not count as the backslash.
TEST(WindowsPaths, TempFolderIsWindowsFormWithBackslash)
{
    std::string temp = platform::GetTempFolderPath();
    EXPECT_EQ(temp.substr(0, 3), "Z:\\");
    EXPECT_TRUE(platform::SjisEndsWithChar(temp, '\\'));
    EXPECT_TRUE(platform::ResolveExistingPath(temp));
}

}  // namespace
