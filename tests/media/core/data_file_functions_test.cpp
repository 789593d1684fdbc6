// The four data-file functions of media.h, as the engine uses them before and after the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/core/file_access.h"
#include "media/core/plain_files.h"
#include "media/media.h"
#include "tests/media/core/file_test_support.h"

namespace {

using testing_support::CountingBytes;
using testing_support::CurrentDirectoryScope;
using testing_support::TempFolder;

// The name reaches the file only through the current directory set by the scope, since it is
// relative; GetDataFileSize gives the byte count, 700, without the file being opened first.
TEST(DataFileFunctions, ReadRelativeNamesFromTheCurrentDirectoryWithoutTheLibraryStarted)
{
    TempFolder folder;
    folder.Write("Kelvarin/BasicData/SysDataBase.dat", CountingBytes(700));
    CurrentDirectoryScope inFolder(folder.Path());

    // Names in the data's own case and separators; the folder on disk differs in case.
    const char* name = "kelvarin\\basicdata\\SYSDATABASE.DAT";
    EXPECT_EQ(GetDataFileSize(name), 700);
    const FileHandle file = OpenDataFile(name, 0);
    ASSERT_NE(file, 0);
    std::vector<unsigned char> buffer(700);
    // A read returns 1 when the whole 700-byte request is met; the last byte is 699 % 251 = 197,
    // the CountingBytes value at that offset, which shows the read started at offset 0.
    EXPECT_EQ(ReadDataFile(buffer.data(), 700, file), 1);
    EXPECT_EQ(buffer[699], 699 % 251);
    // Once the file is used up, a further one-byte read gives 0.
    EXPECT_EQ(ReadDataFile(buffer.data(), 1, file), 0);
    EXPECT_EQ(CloseDataFile(file), 0);
}

TEST(DataFileFunctions, AsyncOpenReadsThroughAThreadAndCloses)
{
    TempFolder folder;
    folder.Write("a.dat", CountingBytes(50));
    CurrentDirectoryScope inFolder(folder.Path());
    // The second argument 1 asks for the threaded open.
    const FileHandle file = OpenDataFile("a.dat", 1);
    ASSERT_NE(file, 0);
    std::vector<unsigned char> buffer(50);
    EXPECT_EQ(ReadDataFile(buffer.data(), 50, file), 1);
    // The buffer is checked only after the file has gone idle, because the read runs through a
    // thread.
    PlainFileWaitIdle(file);
    EXPECT_EQ(buffer[49], 49);
    EXPECT_EQ(CloseDataFile(file), 0);
}

TEST(DataFileFunctions, MissingFilesFail)
{
    TempFolder folder;
    CurrentDirectoryScope inFolder(folder.Path());
    EXPECT_EQ(GetDataFileSize("nothing.dat"), -1);
    EXPECT_EQ(OpenDataFile("nothing.dat", 0), 0);
    // A null name also gives the 0 handle.
    EXPECT_EQ(OpenDataFile(nullptr, 0), 0);
    EXPECT_EQ(GetDataFileSize("Z:\\"), -1) << "a folder is not a data file";
}

TEST(DataFileFunctions, EmptyFileHasSizeZero)
{
    TempFolder folder;
    folder.Write("empty.dat", "");
    CurrentDirectoryScope inFolder(folder.Path());
    // An empty file reports 0, which is distinct from the -1 of a missing one.
    EXPECT_EQ(GetDataFileSize("empty.dat"), 0);
}

}  // namespace
