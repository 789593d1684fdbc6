/*
 * Tests the plain file layer: opening a Windows-form name in direct, read-ahead or async mode,
 * reads counted in whole elements, seek, tell, the end flag, close, refusal of stale handles, and
 * directory search. Synchronous behaviour is shared by direct and read-ahead opens, so one
 * parameterised suite covers both. Async and read-ahead also get tests of their own, using hooks
 * that hold the worker's commands, wait for it to settle and count reads that went to the device.
 * OpenPlainFileCount shows whether a failed open or a thread shutdown leaves entries behind.
 */
#include "media/core/plain_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/core/file_access.h"
#include "platform/sync/sync.h"
#include "tests/media/core/file_test_support.h"
#include "tests/media/core/log_fixture.h"

namespace {

using testing_support::CountingBytes;
using testing_support::TempFolder;
using testing_support::WindowsName;

// readAhead and async go straight into PlainFileOpen's second and fourth arguments. label names
// the test instance.
struct OpenMode {
    const char* label;
    int readAhead;
    int async;
};

// Synchronous reads behave the same with or without a thread; async is tested on its own.
class PlainFileModes : public ::testing::TestWithParam<OpenMode> {
protected:
    // Opens a name inside the test folder, in its Windows form, with the instance's read-ahead
    // setting and never in async mode.
    FileHandle Open(const std::string& relative)
    {
        return PlainFileOpen(WindowsName(folder_.Path() / relative).c_str(), GetParam().readAhead, 1, 0);
    }
    TempFolder folder_;
};

TEST_P(PlainFileModes, ReadsWholeElementsAndStopsAtTheEnd)
{
    // Byte i of the content holds i here, which the checks on buffer[0] and buffer[7] depend on.
    folder_.Write("sixteen.bin", CountingBytes(16));
    const FileHandle file = Open("sixteen.bin");
    ASSERT_NE(file, 0);

    // Whence follows fseek: 0 is from the start, 1 from the current place, 2 from the end. Seeking
    // -4 from the end of 16 bytes, for example, lands on 12.
    ASSERT_EQ(PlainFileSeek(file, 8, 0), 0);
    unsigned char buffer[12] = {};
    // From offset 8 only 8 bytes remain, so two of the three 4-byte elements are read whole and
    // the position moves to 16.
    EXPECT_EQ(PlainFileRead(buffer, 4, 3, file), 2);
    EXPECT_EQ(PlainFileTell(file), 16);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[7], 15);
    // Reaching the end exactly does not set the flag. Only the next read, which finds nothing,
    // sets it.
    EXPECT_EQ(PlainFileEof(file), 0);

    EXPECT_EQ(PlainFileRead(buffer, 1, 1, file), 0);
    EXPECT_EQ(PlainFileEof(file), -1);
    ASSERT_EQ(PlainFileSeek(file, -4, 2), 0);
    // A successful seek clears the end flag.
    EXPECT_EQ(PlainFileEof(file), 0);
    EXPECT_EQ(PlainFileRead(buffer, 4, 1, file), 1);
    EXPECT_EQ(buffer[0], 12);
    EXPECT_EQ(PlainFileClose(file), 0);
}

TEST_P(PlainFileModes, ReadAfterSeekPastTheEndReturnsNothing)
{
    folder_.Write("small.bin", CountingBytes(10));
    const FileHandle file = Open("small.bin");
    ASSERT_NE(file, 0);
    // Seeking past the end succeeds. The read there gets nothing and sets the end flag.
    ASSERT_EQ(PlainFileSeek(file, 100, 0), 0);
    unsigned char buffer[4] = {};
    EXPECT_EQ(PlainFileRead(buffer, 1, 4, file), 0);
    EXPECT_EQ(PlainFileEof(file), -1);
    // Going back 20 from 100 lands on 80, which is still past the 10-byte end and is accepted.
    EXPECT_EQ(PlainFileSeek(file, -20, 1), 0);
    EXPECT_EQ(PlainFileTell(file), 80);
    EXPECT_EQ(PlainFileSeek(file, -1, 0), -1) << "a target before the start is refused";
    EXPECT_EQ(PlainFileTell(file), 80);
    PlainFileClose(file);
}

TEST_P(PlainFileModes, ReadReturnsWhatWasReadWhenTheFileShrankAfterOpening)
{
    folder_.Write("shrinks.bin", CountingBytes(16));
    const FileHandle file = Open("shrinks.bin");
    ASSERT_NE(file, 0);
    // The file is cut to 5 bytes while the handle stays open.
    std::filesystem::resize_file(folder_.Path() / "shrinks.bin", 5);
    // The seek makes a read-ahead buffer start again after the file shrank.
    ASSERT_EQ(PlainFileSeek(file, 1, 0), 0);
    std::vector<unsigned char> buffer(16, 0xEE);
    // From offset 1 of the now 5-byte file only 4 bytes exist, so 4 one-byte elements are counted
    // and buffer[3] holds byte 4.
    EXPECT_EQ(PlainFileRead(buffer.data(), 1, 15, file), 4);
    EXPECT_EQ(PlainFileTell(file), 5);
    EXPECT_EQ(buffer[3], 4);
    PlainFileClose(file);
}

TEST_P(PlainFileModes, MissingFileGivesNoHandleAndLeavesNothingOpen)
{
    const std::size_t before = OpenPlainFileCount();
    EXPECT_EQ(Open("absent.bin"), 0);
    EXPECT_EQ(OpenPlainFileCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlainFileModes,
                         ::testing::Values(OpenMode{"direct", 0, 0}, OpenMode{"readAhead", 1, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PlainFiles, ThreadedSynchronousReadsWithoutReadAhead)
{
    TempFolder folder;
    folder.Write("a.bin", CountingBytes(300));
    const FileHandle file = PlainFileOpen(WindowsName(folder.Path() / "a.bin").c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    unsigned char buffer[100];
    // async 0 and read-ahead 0 means no thread; the direct path serves it.
    EXPECT_EQ(PlainFileRead(buffer, 100, 1, file), 1);
    EXPECT_EQ(buffer[99], 99);
    PlainFileClose(file);
}

TEST(PlainFiles, AsyncReadIsNotIdleUntilTheThreadHasFilledTheBuffer)
{
    TempFolder folder;
    folder.Write("async.bin", CountingBytes(1000));
    // A fourth argument of 1 opens the file in async mode.
    const FileHandle file = PlainFileOpen(WindowsName(folder.Path() / "async.bin").c_str(), 0, 1, 1);
    ASSERT_NE(file, 0);
    // Nothing has been queued yet, so the handle reports idle.
    EXPECT_EQ(PlainFileIsIdle(file), 1);

    platform::ManualResetEvent gate(false);
    // The worker's commands wait at the gate, so the read below is queued but cannot run until
    // gate.Set().
    PlainFileHoldCommands(file, &gate);
    std::vector<unsigned char> buffer(600, 0);
    // The call returns the requested count and moves the position at once, before any byte is
    // copied.
    EXPECT_EQ(PlainFileRead(buffer.data(), 200, 3, file), 3) << "async reads report what was asked";
    EXPECT_EQ(PlainFileTell(file), 600);
    EXPECT_EQ(PlainFileIsIdle(file), 0);
    gate.Set();
    PlainFileWaitIdle(file);
    EXPECT_EQ(PlainFileIsIdle(file), 1);
    // CountingBytes repeats its pattern every 251 bytes, which is why offset 599 holds 599 % 251.
    EXPECT_EQ(buffer[599], 599 % 251);
    // The hook is removed before closing, so the close does not wait on the gate.
    PlainFileHoldCommands(file, nullptr);
    EXPECT_EQ(PlainFileClose(file), 0);
}

TEST(PlainFiles, ReadAheadServesSequentialReadsFromItsBuffer)
{
    TempFolder folder;
    const std::string content = CountingBytes(400000);
    folder.Write("big.bin", content);
    const FileHandle file = PlainFileOpen(WindowsName(folder.Path() / "big.bin").c_str(), 1, 1, 0);
    ASSERT_NE(file, 0);

    // Waits until the read-ahead thread has made its first fill, so the direct-read count is
    // stable before it is taken.
    PlainFileWaitUntilSettled(file);
    const std::uint64_t readsBefore = PlainFileDirectReads(file);
    std::vector<char> chunk(10000);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(PlainFileRead(chunk.data(), 10000, 1, file), 1);
        ASSERT_EQ(std::string(chunk.data(), chunk.size()), content.substr(i * 10000, 10000));
    }
    EXPECT_EQ(PlainFileDirectReads(file), readsBefore) << "all ten reads came from the buffer";

    // A seek empties the buffer: the bytes after it come from the new place, never the old one.
    ASSERT_EQ(PlainFileSeek(file, 300000, 0), 0);
    ASSERT_EQ(PlainFileRead(chunk.data(), 10000, 1, file), 1);
    EXPECT_EQ(std::string(chunk.data(), chunk.size()), content.substr(300000, 10000));
    // Waits for the refill after the seek, so the next read is measured against a settled buffer.
    PlainFileWaitUntilSettled(file);
    const std::uint64_t readsAfterSeek = PlainFileDirectReads(file);
    ASSERT_EQ(PlainFileRead(chunk.data(), 10000, 1, file), 1);
    EXPECT_EQ(std::string(chunk.data(), chunk.size()), content.substr(310000, 10000));
    EXPECT_EQ(PlainFileDirectReads(file), readsAfterSeek);

    // A read larger than the buffer takes what the buffer holds and the rest from the device.
    ASSERT_EQ(PlainFileSeek(file, 0, 0), 0);
    PlainFileWaitUntilSettled(file);
    // Comparing the result with content shows that the buffered part and the device part join
    // without a gap or a repeat.
    std::vector<char> large(200000);
    ASSERT_EQ(PlainFileRead(large.data(), 200000, 1, file), 1);
    EXPECT_EQ(std::string(large.data(), large.size()), content.substr(0, 200000));
    EXPECT_EQ(PlainFileClose(file), 0);
}

TEST(PlainFiles, StaleAndForeignHandlesAreRefused)
{
    TempFolder folder;
    folder.Write("x.bin", "abc");
    const FileHandle file = PlainFileOpen(WindowsName(folder.Path() / "x.bin").c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    ASSERT_EQ(PlainFileClose(file), 0);
    char buffer[3];
    // The handle is stale after the first close. Close and Seek on it return -1, Read returns 0
    // elements, and a number never given out is refused by Tell.
    EXPECT_EQ(PlainFileClose(file), -1);
    EXPECT_EQ(PlainFileRead(buffer, 1, 3, file), 0);
    EXPECT_EQ(PlainFileSeek(file, 0, 0), -1);
    EXPECT_EQ(PlainFileTell(12345), -1);
}

TEST(PlainFiles, ClosingThreadsAtTheEndLeavesDirectFilesOpen)
{
    TempFolder folder;
    folder.Write("x.bin", "abcdef");
    const std::string name = WindowsName(folder.Path() / "x.bin");
    const std::size_t before = OpenPlainFileCount();
    const FileHandle direct = PlainFileOpen(name.c_str(), 0, 1, 0);
    // The read-ahead and async handles are left open on purpose, for ClosePlainFileThreads to
    // close.
    PlainFileOpen(name.c_str(), 1, 1, 0);
    PlainFileOpen(name.c_str(), 0, 1, 1);
    EXPECT_EQ(OpenPlainFileCount(), before + 3);
    ClosePlainFileThreads();
    // Only the direct handle is left, and it still closes normally.
    EXPECT_EQ(OpenPlainFileCount(), before + 1);
    EXPECT_EQ(PlainFileClose(direct), 0);
}

TEST(PlainFiles, FindListsMatchingEntriesWithTheirSizes)
{
    TempFolder folder;
    folder.Write("one.png", "12345");
    folder.Write("two.PNG", "1");
    folder.Write("three.txt", "1");
    // The pattern uses a backslash separator, and it also matches "two.PNG", so matching ignores
    // case.
    const std::string pattern = WindowsName(folder.Path()) + "\\*.png";
    FindFileRecord record{};
    const FindHandle find = PlainFileFindFirst(pattern.c_str(), &record);
    // -1 means nothing was found. Otherwise record already holds the first entry.
    ASSERT_NE(find, -1);
    std::vector<std::string> names{record.name};
    EXPECT_EQ(record.sizeLow, 5u);
    EXPECT_EQ(record.directory, 0u);
    while (PlainFileFindNext(find, &record) == 0) {
        names.push_back(record.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"one.png", "two.PNG"}));
    EXPECT_EQ(PlainFileFindClose(find), 0);
    // A find handle that has already been closed is refused.
    EXPECT_EQ(PlainFileFindClose(find), -1);
    // When nothing matches, a null record pointer is accepted and -1 is returned.
    EXPECT_EQ(PlainFileFindFirst((WindowsName(folder.Path()) + "\\*.bmp").c_str(), nullptr), -1);
}

}  // namespace

namespace {

TEST(PlainFiles, PathsLongerThanTheOldBuffersOpen)
{
    TempFolder folder;
    std::string relative;
    // Six folder names of 60 letters each, plus separators, push the full name past 300
    // characters.
    for (int i = 0; i < 6; ++i) {
        relative.append(60, static_cast<char>('a' + i));
        relative += '/';
    }
    relative += "deep.bin";
    folder.Write(relative, "deep");
    const std::string name = WindowsName(folder.Path() / relative);
    ASSERT_GT(name.size(), 300u);
    // Both the direct path and the read-ahead path must accept the long name.
    for (int readAhead : {0, 1}) {
        const FileHandle file = PlainFileOpen(name.c_str(), readAhead, 1, 0);
        ASSERT_NE(file, 0) << readAhead;
        char buffer[4];
        EXPECT_EQ(PlainFileRead(buffer, 4, 1, file), 1);
        EXPECT_EQ(std::string(buffer, 4), "deep");
        PlainFileClose(file);
    }
}

}  // namespace

namespace {

using PlainFileLog = LogFixture;

// A missing file is an everyday answer (the archive search probes names that are not there): it
// fails before any thread starts, and the log stays quiet.
TEST_F(PlainFileLog, MissingFilesFailSilentlyWithoutAThreadInEveryMode)
{
    const std::string name = testing_support::WindowsName(folder_.Path() / "absent.bin");
    const std::size_t before = OpenPlainFileCount();
    // Tries every mode, async included, to confirm that none starts a thread or leaves an open
    // entry behind.
    for (const OpenMode mode : {OpenMode{"direct", 0, 0}, OpenMode{"readAhead", 1, 0}, OpenMode{"async", 0, 1}}) {
        EXPECT_EQ(PlainFileOpen(name.c_str(), mode.readAhead, 1, mode.async), 0) << mode.label;
        EXPECT_EQ(OpenPlainFileCount(), before) << mode.label;
    }
    EXPECT_EQ(LogBytes(), "");
}

}  // namespace
