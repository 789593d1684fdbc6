// Archives packed from folders on disk, as the packer makes them, read back through the
// library's archive-aware file access.
#include "tools/lib/archive_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "media/core/archive_file_access.h"
#include "media/core/archive_reader.h"
#include "media/core/file_access.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// Reads a whole file through whichever file-access table is installed, in 4096-byte chunks until
// FileRead returns zero or less; a failed open returns a marker text that no expected content here
// equals, the empty one included.
std::string ReadAll(const std::string& name)
{
    const FileHandle file = FileOpen(name.c_str(), 0, 1, 0);
    if (file == 0) {
        return "<open failed>";
    }
    std::string bytes;
    char chunk[4096];
    std::int64_t got = 0;
    while ((got = FileRead(chunk, 1, sizeof(chunk), file)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    FileClose(file);
    return bytes;
}

TEST(ArchiveWriter, AFolderOnDiskReadsBackFromItsArchiveByteForByte)
{
    TempFolder folder;
    std::string big;
    // 5000 rows are built from only 50 distinct texts, so the member repeats heavily and can pack
    // below half its size.
    for (int i = 0; i < 5000; ++i) {
        big += "row " + std::to_string(i % 50) + "\n";
    }
    // "ソ" and "表" end in 0x5C in Shift-JIS; on disk the names are UTF-8.
    folder.Write("BasicData/ソース/表.txt", "hyou");
    folder.Write("BasicData/Map001.mps", big);
    folder.Write("BasicData/empty.bin", "");

    std::string error;
    const auto tree = ReadFolderTree(folder.Path() / "BasicData", &error);
    ASSERT_TRUE(tree.has_value()) << error;
    ArchiveWriteOptions options;
    options.keyText = "~KMD3*9h";
    const auto image = BuildArchiveImage(*tree, options);
    ASSERT_TRUE(image.has_value());
    EXPECT_LT(image->size(), big.size() / 2) << "the long member is packed";
    ASSERT_TRUE(WriteFileReplacing(folder.Path() / "BasicData.data", *image));
    // With the folder gone, the reads below can only be served from BasicData.data.
    std::filesystem::remove_all(folder.Path() / "BasicData");

    // Starts from a cleared reader, routes file access through the archive-aware table, and sets
    // the same extension and key text the archive was built with.
    ClearArchiveReaderState();
    InstallFileAccessTable(&ArchiveAwareFileTable());
    SetArchiveFileExtensionImpl("data");
    SetArchiveKeyTextImpl("~KMD3*9h");
    const std::string base = *platform::NativePathToWindows(folder.Native()) + "\\BasicData\\";
    // The names are asked for in letter cases other than those on disk, so the lookup must match
    // them without regard to case.
    EXPECT_EQ(ReadAll(base + "map001.MPS"), big);
    // The Shift-JIS name carries 0x5C trail bytes among its backslash separators, and the lookup
    // must not split the name at them.
    EXPECT_EQ(ReadAll(base + platform::SjisLiteral("ソース\\表.TXT")), "hyou");
    EXPECT_EQ(ReadAll(base + "EMPTY.BIN"), "");
    // Puts the default file access back so later tests do not read through archives.
    CloseAllArchiveAwareFiles();
    ClearArchiveReaderState();
    ResetFileAccessTable();
}

TEST(ArchiveWriter, ReplacingWriteKeepsTheOldFileUntilTheNewOneIsWhole)
{
    TempFolder folder;
    folder.Write("x.data", "old");
    EXPECT_TRUE(WriteFileReplacing(folder.Path() / "x.data", "new"));
    EXPECT_EQ(folder.Read("x.data"), "new");
    // A target folder that does not exist makes the write fail.
    EXPECT_FALSE(WriteFileReplacing(folder.Path() / "missing-folder" / "x.data", "new"));
    // Only x.data remains, so neither the write that succeeded nor the one that failed left a
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";
}

TEST(ArchiveWriter, CompressedAlreadyMembersAreStoredAndStillReadBack)
{
    std::mt19937 random(3);
    std::string noise(300000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    ArchiveSourceFolder root;
    root.Add("noise.ogg", noise);
    root.Add("text.txt", std::string(300000, 't'));
    const auto image = BuildArchiveImage(root, ArchiveWriteOptions{});
    ASSERT_TRUE(image.has_value());
    // The limit is 300000 random bytes plus at most 2000, so the noise must stay near its raw size
    // and the run of 't' must cost little.
    EXPECT_LT(image->size(), noise.size() + 2000) << "noise stored as it is, text packed to little";

    TempFolder folder;
    ASSERT_TRUE(WriteFileReplacing(folder.Path() / "Sound.QVA", *image));
    // No extension or key text is set after this clear, so Sound.QVA must be found with the
    // reader's cleared settings.
    ClearArchiveReaderState();
    InstallFileAccessTable(&ArchiveAwareFileTable());
    const std::string base = *platform::NativePathToWindows(folder.Native()) + "\\Sound\\";
    EXPECT_EQ(ReadAll(base + "noise.ogg"), noise);
    EXPECT_EQ(ReadAll(base + "text.txt"), std::string(300000, 't'));
    CloseAllArchiveAwareFiles();
    ClearArchiveReaderState();
    ResetFileAccessTable();
}

TEST(ArchiveWriter, MembersPackedOnSeveralThreadsGiveTheSameArchive)
{
    ArchiveSourceFolder root;
    std::mt19937 random(5);
    for (int i = 0; i < 24; ++i) {
        std::string text;
        for (int line = 0; line < 200 + 50 * i; ++line) {
            text += "line " + std::to_string(random() % 97) + " of member " + std::to_string(i) + "\r\n";
        }
        // Every third member goes under Map and the rest under Text; member i has 200 + 50*i
        // lines, so no two members are the same size.
        root.Add((i % 3 == 0 ? "Map\\" : "Text\\") + std::to_string(i) + ".txt", text);
    }
    root.Add("empty.txt", "");
    ArchiveWriteOptions options;
    options.keyText = "~KMD3*9h";
    options.threads = 1;
    const auto single = BuildArchiveImage(root, options);
    options.threads = 7;
    const auto several = BuildArchiveImage(root, options);
    ASSERT_TRUE(single.has_value());
    ASSERT_TRUE(several.has_value());
    // The two images must match byte for byte, so member order and content cannot depend on which
    // thread finishes first.
    EXPECT_TRUE(*single == *several);
}

TEST(ArchiveWriter, NamesLongerThanNameRecordsHoldAreRefused)
{
    ArchiveSourceFolder longest;
    // A name of exactly kArchiveNameLimit characters is accepted, and one character more is
    // refused.
    longest.Add(std::string(kArchiveNameLimit, 'n'), "x");
    EXPECT_TRUE(BuildArchiveImage(longest, ArchiveWriteOptions{}).has_value());
    ArchiveSourceFolder file;
    file.Add(std::string(kArchiveNameLimit + 1, 'n'), "x");
    EXPECT_FALSE(BuildArchiveImage(file, ArchiveWriteOptions{}).has_value());
    ArchiveSourceFolder folder;
    // Here only the folder part goes over the limit while the file name a is short, and that is
    // refused too.
    std::string longFolder(kArchiveNameLimit + 4, 'n');
    longFolder += "\\a";
    folder.Add(longFolder, "x");
    EXPECT_FALSE(BuildArchiveImage(folder, ArchiveWriteOptions{}).has_value());
}

TEST(ArchiveWriter, MissingFolderIsReported)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(ReadFolderTree(folder.Path() / "nothing", &error).has_value());
    EXPECT_FALSE(error.empty());
}

}  // namespace
