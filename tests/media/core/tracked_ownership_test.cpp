// Tracked-heap ownership in the file layer: a failure in the middle of opening an archive or a
// member, or of reading a stream, leaves no tracked block behind, and a leak dump names the
// place that allocated a block rather than the owning helper.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "log_fixture.h"
#include "media/core/archive_format.h"
#include "media/core/data_streams.h"
#include "media/core/tracked_ptr.h"
#include "tests/media/core/archive_test_support.h"

namespace {

using namespace testing_support;


// The file-table entry of the second member (B.DAT).
std::uint64_t PackedEntry(const std::string& image)
{
    const ArchiveHeader h = HeaderOf(image);
    return h.tableOffset + h.fileTableOffset + 44;
}

// The tag the heap keeps for a source file: its name's last 15 characters.
std::string HeapTag(std::string_view fileName)
{
    return std::string(fileName.size() > 15 ? fileName.substr(fileName.size() - 15) : fileName);
}

struct MidOpenFailure {
    const char* label;
    std::function<void(std::string&)> damage;
};

TEST(TrackedOwnership, AFailureMidwayThroughAnArchiveOrMemberOpenLeavesNoBlock)
{
    const std::vector<MidOpenFailure> failures = {
        // The table block is allocated, then its read comes up short.
        {"archive cut inside its table", [](std::string& s) { s.resize(s.size() - 3); }},
        // The table block is allocated and read, then its layout is refused.
        {"table too small for its root record", [](std::string& s) { PutU32(s, 20, HeaderOf(s).tableSize - 8); }},
        // The packed bytes are allocated and read, then the head disagrees with the entry.
        {"member size unlike its packed head", [](std::string& s) { PutU32(s, PackedEntry(s) + 36, 3999); }},
        // The packed bytes are allocated and read, then the code stream is found damaged.
        {"packed code stream damaged",
         [](std::string& s) {
             const std::uint64_t data = kArchiveHeaderBytes + 5;  // B.DAT's block follows A.DAT's 5 bytes
             const unsigned char escape = static_cast<unsigned char>(s[data + 8]);
             s[data + 11] = static_cast<char>(escape <= 3 ? 4 : 3);
         }},
    };
    for (const MidOpenFailure& failure : failures) {
        SCOPED_TRACE(failure.label);
        TempFolder folder;
        std::string image = TwoMemberPlainImage();
        failure.damage(image);
        folder.Write("Data.data", image);
        const std::uint32_t before = GetTrackedLiveBlocks();
        ArchiveAwareScope scope;
        EXPECT_EQ(ReadThroughTable(WindowsName(folder.Path()) + "\\Data\\B.DAT"), "<open failed>");
        ReleaseUnusedArchives();  // an archive that did open is cached until released
        EXPECT_EQ(ArchiveCacheCount(), 0);
        EXPECT_EQ(GetTrackedLiveBlocks(), before);
    }
}

TEST(TrackedOwnership, AStreamReadThatFailsMidwayLeavesNoBlockOnceClosed)
{
    TempFolder folder;
    folder.Write("Data.data", TwoMemberPlainImage());
    const std::uint32_t before = GetTrackedLiveBlocks();
    {
        ArchiveAwareScope scope;
        const std::string base = WindowsName(folder.Path()) + "\\Data\\";
        const DataStreamTable& streams = FileStreamTable();

        const StreamHandle packed = static_cast<StreamHandle>(FileOpen((base + "B.DAT").c_str(), 0, 1, 0));
        const StreamHandle stored = static_cast<StreamHandle>(FileOpen((base + "A.DAT").c_str(), 0, 1, 0));
        ASSERT_NE(packed, 0);
        ASSERT_NE(stored, 0);
        EXPECT_GT(GetTrackedLiveBlocks(), before);  // slots, unpacked bytes, the cached archive

        // The archive file shrinks under the open stream: its read comes up short.
        std::filesystem::resize_file(folder.Path() / "Data.data", kArchiveHeaderBytes + 2);
        char buffer[5] = {};
        EXPECT_EQ(streams.read(buffer, 1, 5, stored), 2);
        EXPECT_EQ(streams.close(stored), 0);
        EXPECT_EQ(streams.close(packed), 0);
        ReleaseUnusedArchives();
        EXPECT_EQ(GetTrackedLiveBlocks(), before);
    }

    const std::string image = "abc";
    MemoryStreamRecord* memory = OpenMemoryStream(image.data(), image.size());
    ASSERT_NE(memory, nullptr);
    char buffer[8] = {};
    const DataStreamTable& streams = MemoryStreamTable();
    const auto handle = reinterpret_cast<StreamHandle>(memory);
    EXPECT_EQ(streams.read(buffer, 4, 2, handle), 1);  // less than one element: the rest, and 1
    EXPECT_EQ(streams.read(buffer, 1, 1, handle), 0);
    EXPECT_EQ(streams.close(handle), 0);
    EXPECT_EQ(GetTrackedLiveBlocks(), before);
}

using TrackedLeakDump = LogFixture;

TEST_F(TrackedLeakDump, NamesThePlaceThatAllocatedNotTheHelper)
{
    const std::string thisFile = HeapTag(std::filesystem::path(__FILE__).filename().string());
    {
        const int recordLine = __LINE__ + 1;
        TrackedPtr<std::uint64_t> record = MakeTracked<std::uint64_t>();
        const int bufferLine = __LINE__ + 1;
        TrackedBuffer buffer = TrackedBuffer::Allocate(3);
        ASSERT_TRUE(record);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(*record, 0u);
        std::memcpy(buffer.data(), "xyz", 3);

        DumpTrackedAllocations();
        const std::string log = LogBytes();
        EXPECT_NE(log.find("size:3(0.003kb)  file:" + thisFile + "  line:" + std::to_string(bufferLine) + "  ID:"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("size:8(0.008kb)  file:" + thisFile + "  line:" + std::to_string(recordLine) + "  ID:"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("tracked_ptr.h"), std::string::npos) << log;
    }
    EXPECT_EQ(GetTrackedLiveBlocks(), 0u);

    // The library's own blocks name their files: an open archive's table and a member's slot.
    TempFolder folder;
    folder.Write("Data.data", TwoMemberPlainImage());
    {
        ArchiveAwareScope scope;
        const FileHandle file = FileOpen((WindowsName(folder.Path()) + "\\Data\\B.DAT").c_str(), 0, 1, 0);
        ASSERT_NE(file, 0);
        InitLogFile();
        DumpTrackedAllocations();
        const std::string log = LogBytes();
        for (const char* source : {"archive_reader.cpp", "archive_file_access.cpp"}) {
            EXPECT_NE(log.find("file:" + HeapTag(source) + "  line:"), std::string::npos) << source << "\n" << log;
        }
        EXPECT_EQ(log.find("file:  line:0"), std::string::npos) << log;
        FileClose(file);
    }
    EXPECT_EQ(GetTrackedLiveBlocks(), 0u);
}

}  // namespace
