// Writing map files to disk: complete files only, the old file kept when a write fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/map/map_file.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/map_file_maker.h"

namespace {

// Runs a test inside a game folder "<temp>/Kelvarin" as the current directory.
class MapWriteTest : public testing::Test {
protected:
    // WriteMapFile("Map001.mps") lands in Kelvarin/Map001.mps under the current directory, as the
    // read-backs show, so that folder must exist before any write.
    void SetUp() override
    {
        std::filesystem::create_directories(folder_.Path() / "Kelvarin");
        // The previous directory is saved before the switch, so TearDown can restore it even when
        // the assert below stops the setup.
        previous_ = system_services::GetCurrentDirectory();
        ASSERT_TRUE(system_services::SetCurrentDirectory("Z:" + folder_.Native()));
    }
    void TearDown() override
    {
        if (previous_) {
            system_services::SetCurrentDirectory(*previous_);
        }
    }
    std::vector<std::uint8_t> ReadBack(const std::string& relative) const
    {
        const std::string bytes = folder_.Read(relative);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    // Every entry counts, files and subfolders alike, so any leftover temporary lifts the count
    // above 1.
    std::size_t EntriesIn(const std::string& relative) const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path() / relative)) {
            ++count;
        }
        return count;
    }

    testing_support::TempFolder folder_;
    std::optional<std::string> previous_;
};

TEST_F(MapWriteTest, WrittenFileReadsBack)
{
    const MapData sample = toolkit::SampleMapData();
    // A complete write, read back and parsed, must match the sample's header and tiles and give
    // three events.
    ASSERT_TRUE(WriteMapFile(sample, "Map001.mps"));
    std::vector<std::uint8_t> file = ReadBack("Kelvarin/Map001.mps");
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "Map001.mps", file));
    EXPECT_EQ(read.events.size(), 3u);
    EXPECT_EQ(read.header, sample.header);
    EXPECT_EQ(read.tiles, sample.tiles);
    EXPECT_EQ(EntriesIn("Kelvarin"), 1u);
}

TEST_F(MapWriteTest, FailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(WriteMapFile(toolkit::SampleMapData(), "Map001.mps"));
    const std::vector<std::uint8_t> before = ReadBack("Kelvarin/Map001.mps");

    MapData unstorable = toolkit::SampleMapData();
    // 300 arguments in one command cannot be stored. The write must fail and leave the earlier
    // file byte for byte as it was, with no temporary beside it.
    unstorable.events[0].pages[0].commands[0].args.assign(300, 1);
    EXPECT_FALSE(WriteMapFile(unstorable, "Map001.mps"));
    EXPECT_EQ(ReadBack("Kelvarin/Map001.mps"), before);
    EXPECT_EQ(EntriesIn("Kelvarin"), 1u);

    // A name in a missing subfolder fails instead of creating that folder.
    EXPECT_FALSE(WriteMapFile(toolkit::SampleMapData(), "NoFolder\\Map001.mps"));
}

TEST_F(MapWriteTest, TemporaryLeftByAKilledWriteIsGoneAfterTheNextWrite)
{
    ASSERT_TRUE(WriteMapFile(toolkit::SampleMapData(), "Map001.mps"));
    const std::vector<std::uint8_t> before = ReadBack("Kelvarin/Map001.mps");
    // A write killed before its rename leaves the start of a map beside the target.
    folder_.Write("Kelvarin/Map001.mps.writing999999999",
                  std::string(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(before.size() / 2)));

    // The stale half-file has a suffix other than this process's, and the next successful write
    // removes it, leaving only the map.
    ASSERT_TRUE(WriteMapFile(toolkit::SampleMapData(), "Map001.mps"));
    EXPECT_EQ(EntriesIn("Kelvarin"), 1u);
    std::vector<std::uint8_t> file = ReadBack("Kelvarin/Map001.mps");
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "Map001.mps", file).IsRead());
    EXPECT_EQ(read.tiles, toolkit::SampleMapData().tiles);

    // A temporary that cannot be taken away fails the write and leaves the old map as it was.
    const std::vector<std::uint8_t> written = ReadBack("Kelvarin/Map001.mps");
    // A folder with this process's own temporary name, holding a file, cannot be removed. The
    // write must then fail and keep the previous map.
    folder_.Write("Kelvarin/Map001.mps.writing" + std::to_string(::getpid()) + "/held", "x");
    EXPECT_FALSE(WriteMapFile(toolkit::SampleMapData(), "Map001.mps"));
    EXPECT_EQ(ReadBack("Kelvarin/Map001.mps"), written);
}

}  // namespace
