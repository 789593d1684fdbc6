// Loading map, tile-set and common-event files from the data folder through the file layer,
// and the end of the game when its map cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/common_event_file.h"
#include "engine/base/system_services.h"
#include "engine/map/map_file.h"
#include "engine/map/tileset_file.h"
#include "engine/game/data_file_failure.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/common_event_file_writer.h"
#include "tools/lib/map_file_maker.h"
#include "tools/lib/tileset_file_writer.h"

namespace {

// A game folder with its data folder "Kelvarin" as the current directory for one test.
class DataFolderTest : public testing::Test {
protected:
    // Each test gets its own temporary game folder with Kelvarin/BasicData created, and the
    // process's current directory is moved to it.
    void SetUp() override
    {
        // The threadsafe style re-executes the test binary for each death test, so the child runs
        // this SetUp again instead of inheriting the parent's state.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::filesystem::create_directories(folder_.Path() / "Kelvarin" / "BasicData");
        // The old directory is kept for TearDown; if it cannot be read, TearDown leaves the
        // current directory where it is.
        previous_ = system_services::GetCurrentDirectory();
        ASSERT_TRUE(system_services::SetCurrentDirectory("Z:" + folder_.Native()));
    }
    void TearDown() override
    {
        if (previous_) {
            system_services::SetCurrentDirectory(*previous_);
        }
    }
    // Writes the bytes under Kelvarin at a path relative to it, and fails the test if the write
    // fails.
    void Put(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        ASSERT_TRUE(toolkit::WriteFileBytes(folder_.Path() / "Kelvarin" / relative, bytes));
    }

    testing_support::TempFolder folder_;
    std::optional<std::string> previous_;
};

TEST_F(DataFolderTest, MapWrittenByTheWriterIsReadFromTheDataFolder)
{
    // Only this test needs the Map folder, which WriteMapFile writes into.
    std::filesystem::create_directories(folder_.Path() / "Kelvarin" / "Map");
    const MapData sample = toolkit::SampleMapData();
    ASSERT_TRUE(WriteMapFile(sample, "Map\\Map003.mps"));
    MapData read;
    ASSERT_TRUE(ReportDataFileResult(ReadMapFile(read, "map\\MAP003.mps")));  // names match ignoring case
    EXPECT_EQ(read.header, sample.header);
    EXPECT_EQ(read.tiles, sample.tiles);
    EXPECT_EQ(read.eventIdInUse, sample.eventIdInUse);
    // The header, tiles and id table are compared in full; the events are checked by count and by
    // one name.
    ASSERT_EQ(read.events.size(), sample.events.size());
    EXPECT_EQ(read.events[1].name, sample.events[1].name);
}

// Death tests go in suites of their own, which GoogleTest runs first in a process: their fork
// then meets no thread that an earlier test left behind.
using DataFolderDeathTest = DataFolderTest;

TEST_F(DataFolderDeathTest, MissingMapEndsTheGame)
{
    MapData read;
    // The child sends its messages to stderr so that EXPECT_EXIT can match them. The escaped bar
    // in the pattern is a literal bar between the message's two parts.
    EXPECT_EXIT(
        {
            testing_support::SendMessagesToStderr();
            ReportDataFileResult(ReadMapFile(read, "Map\\Nothing.mps"));
        },
        testing::ExitedWithCode(1), "読み込みエラー\\|マップファイルがありません");
}

TEST_F(DataFolderDeathTest, BrokenMapEndsTheGame)
{
    std::vector<std::uint8_t> file = toolkit::MakeMapFile(toolkit::SampleMapData());
    // Cutting the last 40 bytes leaves the body too short, and the message names the file by its
    // path.
    file.resize(file.size() - 40);
    Put("Map001.mps", file);
    MapData read;
    EXPECT_EXIT(
        {
            testing_support::SendMessagesToStderr();
            ReportDataFileResult(ReadMapFile(read, "Map001.mps"));
        },
        testing::ExitedWithCode(1), "読み込みエラー\\|ファイル Map001.mps が改竄されたか");
}

TEST_F(DataFolderDeathTest, TamperedMapEndsTheGame)
{
    std::vector<std::uint8_t> file = toolkit::MakeMapFile(toolkit::SampleMapData());
    file[2] ^= 0x01;  // the check byte
    Put("Map001.mps", file);
    MapData read;
    EXPECT_EXIT(
        {
            testing_support::SendMessagesToStderr();
            ReportDataFileResult(ReadMapFile(read, "Map001.mps"));
        },
        testing::ExitedWithCode(1), "ファイル Map001.mps が改竄されたか");
}

TEST_F(DataFolderTest, TilesetFileLoads)
{
    TilesetList list = ConstructTilesetList();
    EXPECT_FALSE(ReportDataFileResult(LoadTilesetFile(list, "BasicData\\TileSetData.dat")));  // missing: silent
    // The missing file leaves the list as it was constructed.
    EXPECT_EQ(list, ConstructTilesetList());
    Put("BasicData/TileSetData.dat", toolkit::MakeTilesetFile(toolkit::SampleTilesets()));
    ASSERT_TRUE(ReportDataFileResult(LoadTilesetFile(list, "BasicData\\TileSetData.dat")));
    EXPECT_EQ(list, toolkit::SampleTilesets());
}

TEST_F(DataFolderTest, CommonEventFileLoads)
{
    // Collects each message shown as a pair of text and title.
    testing_support::MessageRecorder messages;
    CommonEventList list(3);
    EXPECT_FALSE(ReportDataFileResult(LoadCommonEvents(list, "BasicData\\CommonEvent.dat")));
    // A failed load empties a list that held 3 events and shows one message.
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "コモンイベントデータの読み込みに失敗しました");
    EXPECT_EQ(messages.shown[0].second, "読み込みエラー");

    Put("BasicData/CommonEvent.dat", toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents()));
    ASSERT_TRUE(ReportDataFileResult(LoadCommonEvents(list, "BasicData\\CommonEvent.dat")));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, "walker");
    // The successful load shows no further message.
    EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
