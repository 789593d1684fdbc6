/*
 * Tests the memory stream, which reads from a caller's byte image with clamped seeks and an end
 * flag, and the file stream table installed over the active file-access table. The fixture opens a
 * stream over a ten-character image before each test and expects closing to return 0 afterwards.
 */
#include "media/core/data_streams.h"

#include <gtest/gtest.h>

#include <string>

#include "media/core/file_access.h"
#include "media/core/plain_files.h"
#include "tests/media/core/file_test_support.h"

namespace {

using namespace testing_support;

class MemoryStream : public ::testing::Test {
protected:
    // The image lives in the fixture, so it outlives the stream opened over its bytes; the
    // opener's result is cast to the handle type the stream functions take.
    void SetUp() override { stream_ = reinterpret_cast<StreamHandle>(OpenMemoryStream(image_.data(), image_.size())); }
    void TearDown() override { EXPECT_EQ(CloseMemoryStream(stream_), 0); }

    std::string image_ = "0123456789";
    StreamHandle stream_ = 0;
};

TEST_F(MemoryStream, ReadsWholeElementsThenTheRestThenStops)
{
    char buffer[16] = {};
    ASSERT_EQ(MemoryStreamSeek(stream_, 3, 0), 0);
    EXPECT_EQ(MemoryStreamRead(buffer, 3, 4, stream_), 2) << "7 bytes left hold two 3-byte elements";
    EXPECT_EQ(std::string(buffer, 6), "345678");
    EXPECT_EQ(MemoryStreamRead(buffer, 3, 1, stream_), 1) << "the one byte left is copied";
    EXPECT_EQ(buffer[0], '9');
    // Copying the last byte does not set the end flag; only the next read that finds nothing left
    // does.
    EXPECT_EQ(MemoryStreamEof(stream_), 0);
    EXPECT_EQ(MemoryStreamRead(buffer, 3, 1, stream_), 0);
    EXPECT_EQ(MemoryStreamEof(stream_), 1);
}

TEST_F(MemoryStream, SeeksAreClampedAndClearTheEndFlag)
{
    struct Case {
        std::int64_t offset;
        int whence;
        std::int64_t position;
    };
    // Whence 0, 1 and 2 count from the start, the current position and the end, and each case
    // starts where the previous one left off: {2, 1, 9} moves 7 to 9, {INT64_MAX, 1, 10} stops at
    // the end of 10 instead of overflowing, and {INT64_MIN, 2, 0} stops at 0.
    const Case cases[] = {{-5, 0, 0}, {20, 0, 10}, {-3, 2, 7}, {2, 1, 9}, {-100, 1, 0}, {INT64_MAX, 1, 10},
                          {INT64_MIN, 2, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(MemoryStreamSeek(stream_, c.offset, c.whence), 0);
        EXPECT_EQ(MemoryStreamTell(stream_), c.position) << c.offset << " " << c.whence;
    }
    char buffer[4];
    ASSERT_EQ(MemoryStreamSeek(stream_, 10, 0), 0);
    EXPECT_EQ(MemoryStreamRead(buffer, 1, 1, stream_), 0);
    EXPECT_EQ(MemoryStreamEof(stream_), 1);
    // A seek by zero moves nothing but still clears the end flag.
    MemoryStreamSeek(stream_, 0, 1);
    EXPECT_EQ(MemoryStreamEof(stream_), 0);
}

TEST_F(MemoryStream, EmptyReadsCopyNothing)
{
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(MemoryStreamRead(buffer, 0, 4, stream_), 0);
    EXPECT_EQ(MemoryStreamRead(buffer, 4, 0, stream_), 0);
    // A negative element size counts as an empty read: nothing is copied and the position stays at
    // 0.
    EXPECT_EQ(MemoryStreamRead(buffer, -1, 4, stream_), 0);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(MemoryStreamTell(stream_), 0);
    EXPECT_EQ(MemoryStreamIsIdle(stream_), 1);
}

TEST(MemoryStreams, ClosingLeavesTheImageAlone)
{
    std::string image = "keep";
    const StreamHandle stream = reinterpret_cast<StreamHandle>(OpenMemoryStream(image.data(), image.size()));
    // The stream neither owns nor writes the image, so the string is unchanged after the close.
    CloseMemoryStream(stream);
    EXPECT_EQ(image, "keep");
}

TEST(FileStreams, ReadFilesThroughTheActiveTable)
{
    // The plain set active, as before a library start: a test before this one may have left
    // the archive-aware set in place.
    ResetFileAccessTable();
    TempFolder folder;
    folder.Write("s.bin", "abcdefgh");
    // The tables are installed before InstalledFileStreams is read; the file is opened by its
    // Windows-form name and then driven only through the table's function pointers.
    InstallDataStreamTables();
    const DataStreamTable& streams = InstalledFileStreams();
    const FileHandle file = PlainFileOpen(WindowsName(folder.Path() / "s.bin").c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    char buffer[4];
    EXPECT_EQ(streams.seek(file, 2, 0), 0);
    // Two 2-byte elements from offset 2 give "cdef", the read returns the element count 2, and
    // tell then reports 2 + 4 = 6.
    EXPECT_EQ(streams.read(buffer, 2, 2, file), 2);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(streams.tell(file), 6);
    EXPECT_EQ(streams.isIdle(file), 1);
    EXPECT_EQ(streams.eof(file), 0);
    EXPECT_EQ(streams.close(file), 0);
    // The memory table's read slot is MemoryStreamRead itself.
    EXPECT_EQ(InstalledMemoryStreams().read, &MemoryStreamRead);
}

}  // namespace
