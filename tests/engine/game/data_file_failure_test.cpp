// What the game shows for each data-file result, and whether the game ends there or goes on.
#include "engine/game/data_file_failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/common_event_file.h"
#include "engine/data/database_file.h"
#include "engine/map/map_file.h"
#include "engine/map/tileset_file.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/common_event_file_writer.h"
#include "tools/lib/database_writer.h"
#include "tools/lib/map_file_maker.h"
#include "tools/lib/tileset_file_writer.h"

namespace {

using Box = std::pair<std::string, std::string>;  // text, caption (UTF-8)

// badRecordEnds is copied into the result before it is reported, and an empty exitCode means the
// report returned normally.
struct Case {
    DataFileKind kind;
    DataFileOutcome outcome;
    int badRecordEnds;
    std::vector<Box> boxes;
    std::optional<int> exitCode;  // empty: the game goes on
};

// The F in the text is the file name that each case passes to MakeDataFileResult.
const Box kTamperedBox{"ファイル F が改竄されたか、破損している可能性があります。\nロードを中止します。", "Error"};
const Box kCommonEventFileBox{"コモンイベントファイルの読み込みに失敗しました", "読み込み失敗"};

TEST(DataFileFailure, EachResultShowsItsMessageAndEndsOrGoesOn)
{
    using K = DataFileKind;
    using O = DataFileOutcome;
    // The outcome alone does not decide the exit. A broken database goes on, but a broken map
    // exits with 1. For common events, a read with badRecordEnds 2 shows the common event box
    // twice and goes on, while tampered with 1 shows that box once, then the tampered box, and
    // exits with 1.
    const std::vector<Case> cases = {
        {K::kDatabase, O::kRead, 0, {}, std::nullopt},
        {K::kDatabase, O::kMissing, 0, {{"データベースファイル読み込みに失敗、強制終了します。", "読み込みエラー"}}, 1},
        {K::kDatabase, O::kBroken, 0, {{"データベースファイル\nFが\n破損しています", "MsgBox"}}, std::nullopt},
        {K::kDatabase, O::kRefused, 0, {}, std::nullopt},
        {K::kDatabase, O::kTampered, 0, {kTamperedBox}, 1},
        {K::kDatabaseNames, O::kBroken, 0, {}, std::nullopt},
        {K::kCommonEvents, O::kRead, 2, {kCommonEventFileBox, kCommonEventFileBox}, std::nullopt},
        {K::kCommonEvents, O::kMissing, 0, {{"コモンイベントデータの読み込みに失敗しました", "読み込みエラー"}}, std::nullopt},
        {K::kCommonEvents, O::kBroken, 1, {kCommonEventFileBox, kCommonEventFileBox}, std::nullopt},
        {K::kCommonEvents, O::kRefused, 0, {}, std::nullopt},
        {K::kCommonEvents, O::kTampered, 1, {kCommonEventFileBox, kTamperedBox}, 1},
        {K::kTileset, O::kMissing, 0, {}, std::nullopt},
        {K::kTileset, O::kRefused, 0, {}, std::nullopt},
        {K::kTileset, O::kBroken, 0, {{"タイルセットデータの読み込みに失敗しました", "ファイル読み込みエラー"}}, std::nullopt},
        {K::kTileset, O::kTampered, 0, {kTamperedBox}, 1},
        {K::kMap, O::kRead, 0, {}, std::nullopt},
        {K::kMap, O::kMissing, 0, {{"マップファイルがありません", "読み込みエラー"}}, 1},
        {K::kMap, O::kBroken, 0,
         {{"ファイル F が改竄されたか、破損している可能性があります。\nロードを中止します。", "読み込みエラー"}}, 1},
        {K::kMap, O::kTampered, 0, {kTamperedBox}, 1},
    };
    // The recorder collects boxes instead of showing them, and the trap turns a process exit into
    // the ProcessExit caught below.
    testing_support::MessageRecorder boxes;
    testing_support::ExitTrap exits;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        DataFileResult result = MakeDataFileResult(c.kind, c.outcome, "F");
        result.badRecordEnds = c.badRecordEnds;
        // The list is cleared for each case, so each case compares only the boxes its own report
        // showed.
        boxes.shown.clear();
        std::optional<int> exitCode;
        bool read = false;
        try {
            // When ProcessExit is thrown, read keeps false and exitCode takes the code.
            read = ReportDataFileResult(result);
        } catch (const testing_support::ProcessExit& exit) {
            exitCode = exit.code;
        }
        EXPECT_EQ(boxes.shown, c.boxes) << "case " << i;
        EXPECT_EQ(exitCode, c.exitCode) << "case " << i;
        // The return value is checked only when the game goes on, and it must be true for kRead
        // alone.
        if (!exitCode) {
            EXPECT_EQ(read, c.outcome == O::kRead) << "case " << i;
        }
    }
}

// The loaders only report: a tampered file (its check byte changed) comes back as a result,
// with no box shown and the process left running.
TEST(DataFileFailure, LoadersReturnTamperedFilesWithoutAWord)
{
    testing_support::MessageRecorder boxes;
    testing_support::ExitTrap exits;
    // The file is taken by value and returned with the low bit of byte 2 flipped.
    auto tamper = [](std::vector<std::uint8_t> file) {
        file[2] ^= 0x01;  // the check byte
        return file;
    };
    std::vector<std::uint8_t> database = tamper(toolkit::MakeDatabaseFile(toolkit::SampleDatabase()));
    std::vector<std::uint8_t> events = tamper(toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents()));
    std::vector<std::uint8_t> tiles = tamper(toolkit::MakeTilesetFile(toolkit::SampleTilesets()));
    std::vector<std::uint8_t> map = tamper(toolkit::MakeMapFile(toolkit::SampleMapData()));
    GameDatabase db;
    CommonEventList list;
    TilesetList tilesets;
    MapData mapData;
    // Each parser returns its result tagged with its own kind and the name it was given, which is
    // printed on failure.
    const std::vector<std::pair<DataFileResult, DataFileKind>> results = {
        {ParseDatabaseFile(db, "db", database), DataFileKind::kDatabase},
        {ParseCommonEventFile(list, "events", events), DataFileKind::kCommonEvents},
        {ParseTilesetFile(tilesets, "tiles", tiles), DataFileKind::kTileset},
        {ParseMapFile(mapData, "map", map), DataFileKind::kMap},
    };
    for (const auto& [result, kind] : results) {
        EXPECT_EQ(result.kind, kind);
        EXPECT_EQ(result.outcome, DataFileOutcome::kTampered) << result.fileName;
    }
    // No box was shown, and no ProcessExit escaped the parsers, since one would have ended the
    // test.
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
