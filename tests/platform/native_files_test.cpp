/*
 * Tests the native file layer through Windows-style paths. Each test writes files under a
 * TempFolder by native paths, then reaches them with backslash paths whose case often differs from
 * the disk's, so every lookup must match each path component ignoring case. Between them the tests
 * cover offset reads (also from several threads), the write modes, file information, deletion,
 * making folders, free space, wildcard search, and the program's own uniquely named work folders,
 * which are made, emptied and removed.
 */
#include "platform/files/native_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/paths/windows_paths.h"
#include "support/temp_folder.h"

namespace {

using platform::WritableFile;
using testing_support::TempFolder;

class NativeFiles : public ::testing::Test {
protected:
    // Joins the temp folder's Windows form and `relative` with a backslash, leaving the case and
    // separators of `relative` as the test wrote them. It dereferences the conversion's optional
    // unchecked, so the temp folder must always have a Windows form.
    std::string Windows(const std::string& relative) const
    {
        return *platform::NativePathToWindows(folder.Native()) + "\\" + relative;
    }
    TempFolder folder;
};

TEST_F(NativeFiles, ReadsAtOffsetsAndStopsAtTheEnd)
{
    folder.Write("Data/file.bin", "0123456789");
    std::optional<platform::ReadOnlyFile> file = platform::ReadOnlyFile::Open(Windows("DATA\\FILE.BIN"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), 10u);
    char buffer[16] = {};
    // ReadAt(buffer, count, offset) returns the number of bytes read: 4 bytes from offset 3 of
    // "0123456789" gives "3456".
    EXPECT_EQ(file->ReadAt(buffer, 4, 3), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // 16 bytes asked from offset 8 of a 10-byte file give only the 2 that are left.
    EXPECT_EQ(file->ReadAt(buffer, 16, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    // An offset at the end, or far past it where offset plus count would overflow, reads 0 bytes
    // instead of failing.
    EXPECT_EQ(file->ReadAt(buffer, 4, 10), 0);
    EXPECT_EQ(file->ReadAt(buffer, 4, UINT64_MAX), 0);

    EXPECT_FALSE(platform::ReadOnlyFile::Open(Windows("Data\\missing.bin")));
    EXPECT_FALSE(platform::ReadOnlyFile::Open(Windows("Data")));  // a folder is not a file
}

TEST_F(NativeFiles, ParallelReadsOfOneFileDoNotDisturbEachOther)
{
    std::string content;
    // The bytes vary from one offset to the next, so a read taken from the wrong place shows as a
    // mismatch.
    for (int i = 0; i < 4096; ++i) {
        content.push_back(static_cast<char>(i * 7));
    }
    folder.Write("big.bin", content);
    std::optional<platform::ReadOnlyFile> file = platform::ReadOnlyFile::Open(Windows("big.bin"));
    ASSERT_TRUE(file);
    std::vector<std::thread> readers;
    std::vector<int> mismatches(4, 0);
    // Four threads start at offsets 0 to 3 and step by 97, so their reads interleave on one open
    // file. Each counts mismatches only in its own slot, and `offset + 16 <= size` keeps every
    // read a full 16 bytes.
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (std::uint64_t offset = t; offset + 16 <= content.size(); offset += 97) {
                char buffer[16];
                if (file->ReadAt(buffer, 16, offset) != 16 || std::string(buffer, 16) != content.substr(offset, 16)) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST_F(NativeFiles, WritableModes)
{
    folder.Write("out.txt", "old");
    {
        // Append keeps "old" and writes after it.
        auto file = WritableFile::Open(Windows("OUT.TXT"), WritableFile::Mode::Append);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Write("+more", 5));
        EXPECT_TRUE(file->Close());
    }
    EXPECT_EQ(folder.Read("out.txt"), "old+more");
    // NewOnly refuses a file that already exists, even when it is named in another case.
    EXPECT_FALSE(WritableFile::Open(Windows("out.txt"), WritableFile::Mode::NewOnly));
    {
        // Truncate drops the old content. Close is never called here; the read below shows the
        // write reached the disk by the end of the scope.
        auto file = WritableFile::Open(Windows("Out.txt"), WritableFile::Mode::Truncate);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Write("new", 3));
    }
    EXPECT_EQ(folder.Read("out.txt"), "new");
    // AppendToFile creates a missing file and writes "\r\n" unchanged, with no line-ending
    // conversion.
    EXPECT_TRUE(platform::AppendToFile(Windows("fresh.txt"), "a\r\n"));
    EXPECT_TRUE(platform::AppendToFile(Windows("fresh.txt"), "b"));
    EXPECT_EQ(folder.Read("fresh.txt"), "a\r\nb");
    // A missing parent folder is not created: the append fails.
    EXPECT_FALSE(platform::AppendToFile(Windows("missing\\fresh.txt"), "a"));
}

TEST_F(NativeFiles, InformationAndDeletion)
{
    folder.Write("Folder/five.bin", "12345");
    std::optional<platform::FileInfo> info = platform::QueryFileInfo(Windows("folder\\FIVE.bin"));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->isDirectory);
    EXPECT_EQ(info->size, 5u);
    EXPECT_GT(info->lastWriteTime, 0);
    info = platform::QueryFileInfo(Windows("FOLDER"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isDirectory);

    // DeleteFileAt refuses a folder, and deleting a file a second time fails.
    EXPECT_FALSE(platform::DeleteFileAt(Windows("folder")));
    EXPECT_TRUE(platform::DeleteFileAt(Windows("folder\\five.BIN")));
    EXPECT_FALSE(platform::QueryFileInfo(Windows("folder\\five.bin")));
    EXPECT_FALSE(platform::DeleteFileAt(Windows("folder\\five.bin")));
}

TEST_F(NativeFiles, FoldersAreMadeOnceAndFreeSpaceIsAsked)
{
    folder.Write("game/Kelvarin.ini", "x");
    // The parent is matched ignoring case; an existing folder is no error; a file is not a folder.
    EXPECT_TRUE(platform::MakeFolderAt(Windows("GAME\\Save")));
    // The new folder keeps the case it was asked with ("Save") under the existing "game".
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "game" / "Save"));
    EXPECT_TRUE(platform::MakeFolderAt(Windows("game\\save")));
    EXPECT_FALSE(platform::MakeFolderAt(Windows("game\\Kelvarin.ini")));
    EXPECT_FALSE(platform::MakeFolderAt(Windows("none\\Save")));

    // Other programs write to the same disk between the two readings, so they agree only
    // nearly; the blocks kept for the superuser or a wrong block size would be far off.
    const std::optional<std::uint64_t> free = platform::FreeBytesAt(Windows("game"));
    ASSERT_TRUE(free);
    // The bound is 64 << 20 bytes, which is 64 MiB, on the absolute difference between the two
    // readings.
    const std::uint64_t available = std::filesystem::space(folder.Path()).available;
    const std::uint64_t apart = *free > available ? *free - available : available - *free;
    EXPECT_LT(apart, std::uint64_t{64} << 20) << *free << " against " << available;
    EXPECT_FALSE(platform::FreeBytesAt(Windows("none")));
}

// Dereferences `entries` unchecked, so callers assert first. Names stay in the order FindFiles
// gave them.
std::vector<std::string> Names(const std::optional<std::vector<platform::DirectoryEntry>>& entries)
{
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : *entries) {
        names.push_back(entry.name);
    }
    return names;
}

TEST_F(NativeFiles, FindsFilesByWildcard)
{
    folder.Write("Fonts/a.ttf", "1");
    folder.Write("Fonts/B.TTF", "22");
    folder.Write("Fonts/c.ttc", "3");
    folder.Write("Fonts/noext", "4");
    folder.Write("Fonts/ソ.ttf", "5");
    folder.Write("Fonts/caf\xc3\xa9.ttf", "6");  // not nameable in CP932: left out
    struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"fonts\\*.ttf", {"B.TTF", "a.ttf", "\x83\x5c.ttf"}},
        {"fonts\\?.TTC", {"c.ttc"}},
        {"fonts\\*.*", {".", "..", "B.TTF", "a.ttf", "c.ttc", "noext", "\x83\x5c.ttf"}},
        {"fonts\\*ext", {"noext"}},
        {"fonts\\\x83\x5c.*", {"\x83\x5c.ttf"}},
        {"fonts\\*.png", {}},
    };
    // The expected lists are in byte-value order, so "B.TTF" comes before "a.ttf". The pattern
    // matches names ignoring case. "*.*" also yields "." and "..", and matches "noext", which has
    // no dot. A name kept from disk comes back in the code page's bytes.
    for (const auto& c : cases) {
        auto entries = platform::FindFiles(Windows(c.pattern));
        ASSERT_TRUE(entries) << c.pattern;
        EXPECT_EQ(Names(entries), c.names) << c.pattern;
    }
    // A pattern without wildcards finds the one file ignoring case and carries its size (2 bytes).
    auto entries = platform::FindFiles(Windows("fonts\\b.ttf"));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].info.size, 2u);
    // A missing folder gives no value at all, unlike "*.png", which gives an empty list.
    EXPECT_FALSE(platform::FindFiles(Windows("nofolder\\*.ttf")));
}

// A folder of the program's own: a fresh name each time, emptied of files (a link goes as a
// link, what it points to stays; sub-folders stay) and removed once empty.
TEST_F(NativeFiles, OwnFoldersAreMadeEmptiedAndRemoved)
{
    folder.Write("kept.txt", "kept");
    const std::string root = *platform::NativePathToWindows(folder.Native());
    // Two calls with one prefix give distinct folders, each named root + "\~work." followed by
    // more text.
    const std::optional<std::string> first = platform::MakeUniqueFolderIn(root, "~work.");
    const std::optional<std::string> second = platform::MakeUniqueFolderIn(root, "~work.");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->rfind(root + "\\~work.", 0), 0u);
    const std::filesystem::path native = *platform::WindowsPathToNative(*first);
    ASSERT_TRUE(std::filesystem::is_directory(native));
    std::filesystem::create_directory(native / "sub");
    folder.Write(native.filename().string() + "/a.bin", "a");
    folder.Write(native.filename().string() + "/b.bin", "b");
    std::filesystem::create_symlink(folder.Path() / "kept.txt", native / "link");

    // RemoveEmptyFolder fails while the folder holds anything.
    EXPECT_FALSE(platform::RemoveEmptyFolder(*first)) << "not empty";
    // Removes a.bin, b.bin and the link but leaves "sub"; kept.txt still reading "kept" shows the
    // link was removed, not followed.
    EXPECT_TRUE(platform::DeleteFilesInFolder(*first));
    EXPECT_EQ(folder.Read("kept.txt"), "kept");
    std::filesystem::remove(native / "sub");
    EXPECT_TRUE(std::filesystem::is_empty(native));
    EXPECT_TRUE(platform::RemoveEmptyFolder(*first));
    EXPECT_FALSE(std::filesystem::exists(native));
    // Once the folder is gone, a second removal and a deletion inside it both fail, and a missing
    // parent gives no unique folder.
    EXPECT_FALSE(platform::RemoveEmptyFolder(*first));
    EXPECT_FALSE(platform::DeleteFilesInFolder(*first));
    EXPECT_FALSE(platform::MakeUniqueFolderIn(root + "\\missing", "~work.").has_value());
}

}  // namespace
