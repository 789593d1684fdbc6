/*
 * Tests loading tileset files that the toolkit writer builds, covering round trips, the marker
 * bytes, every truncation, corrupted counts, very long texts and the index lookup. Each parse
 * result goes through ReportDataFileResult, which yields the pass/fail bool and may show the
 * failure box that a MessageRecorder captures. Each case opens its own recorder, so the message
 * counts start empty.
 */
#include "engine/map/tileset_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/game/data_file_failure.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/tileset_file_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The text and title pair that a failed load shows; whole pairs are compared, so a change to
// either string breaks these tests.
const std::pair<std::string, std::string> kFailedBox{"タイルセットデータの読み込みに失敗しました",
                                                     "ファイル読み込みエラー"};

using toolkit::PlainSeeds;

TEST(TilesetFile, WrittenFilesLoadBackEqual)
{
    // The files are built from both the default seeds and the plain seeds, so loading must not
    // depend on which seeds the writer used.
    for (const toolkit::DataFileSeeds& seeds : {toolkit::DataFileSeeds{}, PlainSeeds()}) {
        testing_support::MessageRecorder messages;
        Bytes file = toolkit::MakeTilesetFile(toolkit::SampleTilesets(), seeds);
        TilesetList list = ConstructTilesetList();
        ASSERT_TRUE(ReportDataFileResult(ParseTilesetFile(list, "tiles", file)));
        EXPECT_EQ(list, toolkit::SampleTilesets());
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A file with no records still loads, and it replaces the constructed list with an empty one.
TEST(TilesetFile, EmptyListLoads)
{
    Bytes file = toolkit::MakeTilesetFile({});
    TilesetList list = ConstructTilesetList();
    ASSERT_TRUE(ReportDataFileResult(ParseTilesetFile(list, "tiles", file)));
    EXPECT_TRUE(list.empty());
}

TEST(TilesetFile, MarkerRules)
{
    {  // A wrong first marker: false, no message, the list as it was.
        testing_support::MessageRecorder messages;
        Bytes file = toolkit::MakeTilesetFile(toolkit::SampleTilesets(), PlainSeeds());
        // Byte 10 is the first body byte, right behind the 10-byte header. Breaking it fails the
        // load quietly and leaves the list untouched.
        file[10] = 0xCE;
        TilesetList list = ConstructTilesetList();
        EXPECT_FALSE(ReportDataFileResult(ParseTilesetFile(list, "tiles", file)));
        EXPECT_EQ(list, ConstructTilesetList());
        EXPECT_TRUE(messages.shown.empty());
    }
    {  // A wrong last marker: the message and false, with the records read.
        testing_support::MessageRecorder messages;
        Bytes file = toolkit::MakeTilesetFile(toolkit::SampleTilesets(), PlainSeeds());
        // The last byte is the closing marker, so the records before it are already in the list
        // when the failure is shown.
        file.back() = 0x00;
        TilesetList list = ConstructTilesetList();
        EXPECT_FALSE(ReportDataFileResult(ParseTilesetFile(list, "tiles", file)));
        EXPECT_EQ(list, toolkit::SampleTilesets());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], kFailedBox);
    }
}

TEST(TilesetFile, EveryTruncationIsRefusedWithTheMessage)
{
    const Bytes whole = toolkit::MakeTilesetFile(toolkit::SampleTilesets());
    // Every prefix from 0 bytes up to one byte short must fail with exactly one box. No cut point
    // may pass or stay silent.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        testing_support::MessageRecorder messages;
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        TilesetList list = ConstructTilesetList();
        EXPECT_FALSE(ReportDataFileResult(ParseTilesetFile(list, "tiles", cut))) << size;
        ASSERT_EQ(messages.shown.size(), 1u) << size;
        EXPECT_EQ(messages.shown[0], kFailedBox);
    }
}

TEST(TilesetFile, BrokenCountsAreRefused)
{
    // Body offsets (behind the 10-byte header): count at 1, the first name's length at 5.
    constexpr std::uint32_t kHuge = std::numeric_limits<std::uint32_t>::max();
    const Bytes whole = toolkit::MakeTilesetFile(toolkit::SampleTilesets(), PlainSeeds());
    // The first record's tag count sits at 10 header + 5 + (4+6) + (4+18) + (4+18) + 5*(4+1) +
    // (4+17) + 1 = 116, and its flag count at 116 + 4 + 200 + 1 = 321. Each length field takes 4
    // bytes before its text. The asserts check that both positions hold the low byte 200.
    const std::size_t firstTagCount = 10 + 5 + (4 + 6) + (4 + 18) + (4 + 18) + 5 * (4 + 1) + (4 + 17) + 1;
    const std::size_t firstFlagCount = firstTagCount + 4 + 200 + 1;
    ASSERT_EQ(whole[firstTagCount], 200);
    ASSERT_EQ(whole[firstFlagCount], 200);
    struct Case {
        std::size_t offset;
        std::uint32_t value;
    };
    // Offset 11 is the record count and 15 is the first name's length. The count 3 claims one more
    // record than the sample's two, and the huge values reach far past the file's end.
    for (const Case& c : {Case{11, kHuge}, Case{11, 3}, Case{11, 0x7FFFFFFF}, Case{15, kHuge},
                          Case{15, 0x7FFFFFFF}, Case{firstTagCount, kHuge}, Case{firstTagCount, 100000},
                          Case{firstFlagCount, kHuge}, Case{firstFlagCount, 100000}}) {
        testing_support::MessageRecorder messages;
        Bytes file = whole;
        // Writes the value with its low byte first, over the 4 bytes at the offset.
        for (int i = 0; i < 4; ++i) {
            file[c.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
        }
        TilesetList list = ConstructTilesetList();
        EXPECT_FALSE(ReportDataFileResult(ParseTilesetFile(list, "tiles", file))) << c.offset << " " << c.value;
        EXPECT_EQ(messages.shown.size(), 1u);
    }
}

TEST(TilesetFile, LongTextsAreKeptWhole)
{
    // A text of thousands of bytes must round-trip in full, for the name and also for a graphic
    // file slot.
    TilesetList list(1);
    list[0].name.assign(3000, 'n');
    list[0].graphicFiles[7].assign(2000, 'g');
    Bytes file = toolkit::MakeTilesetFile(list);
    TilesetList read;
    ASSERT_TRUE(ReportDataFileResult(ParseTilesetFile(read, "tiles", file)));
    EXPECT_EQ(read, list);
}

TEST(Tileset, LookupStaysInsideTheList)
{
    const TilesetList list = toolkit::SampleTilesets();
    // The sample holds two tilesets, so 2 is the first index past the end. Both it and -1 give
    // null rather than a pointer outside the list.
    EXPECT_EQ(FindTileset(list, 1), &list[1]);
    EXPECT_EQ(FindTileset(list, 2), nullptr);
    EXPECT_EQ(FindTileset(list, -1), nullptr);
}

}  // namespace
