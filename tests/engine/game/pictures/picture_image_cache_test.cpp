// The picture image cache on the headless library: one load per (file, grid), cells cut in row
// order, the boxes for missing files, files that do not decode, the grids refused, a large icon
// sheet, and the reload after a lost device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/pictures/picture_list.h"
#include "media/display/modes/graphics_restore.h"
#include "platform/text/sjis_text.h"
#include "tests/engine/support/headless_library.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/image_file_writer.h"

namespace {

using namespace testing_support;

// Builds a BMP in memory of width x height pixels, all of one colour, for a test to write as a
// data file. The width is widened to size_t before the multiply, so the pixel count is worked out
// in that type.
std::vector<std::uint8_t> Image(int width, int height, std::uint32_t colour = 0xFF336699u)
{
    toolkit::ToolImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return toolkit::WriteBmp(image, toolkit::BmpOptions{});
}

// Gives {width, height} of a graphic, or an empty vector when QueryGraphicSize returns non-zero. A
// check against {w, h} therefore fails for a handle the library no longer has.
std::vector<int> Size(GraphicHandle graphic)
{
    int width = -1;
    int height = -1;
    if (QueryGraphicSize(graphic, &width, &height) != 0) return {};
    return {width, height};
}

// Each test gets its own headless library, a recorder of the message boxes shown, and a cache. The
// destructor body runs before the members are destroyed, so the cache's graphics are released
// while library_ still exists.
class PictureImageCacheTest : public testing::Test {
protected:
    ~PictureImageCacheTest() override { ClearPictureImageCache(cache_); }

    // Joins each box as caption + "|" + text, in the order shown, so one vector compare checks the
    // captions, the texts and the order together.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& [text, caption] : boxes_.shown) texts.push_back(caption + "|" + text);
        return texts;
    }
    // Reads Log.txt from the library's folder and converts it with platform::SjisToUtf8ForDisplay,
    // so the logged phrases below can be searched for as ordinary literals.
    std::string LogText() const { return platform::SjisToUtf8ForDisplay(library_.Folder().Read("Log.txt")); }

    HeadlessLibrary library_;
    MessageRecorder boxes_;
    PictureImageCache cache_;
};

// Two shows of one file on one grid share a single entry and its handles. A different grid of the
// same file makes a second entry with its own whole graphic. For example, 3 x 2 over 100 x 40
// gives cells of 100 / 3 = 33 by 40 / 2 = 20.
TEST_F(PictureImageCacheTest, AFileLoadsOncePerGridAndIsCutInRowOrder)
{
    ASSERT_TRUE(library_.started);
    library_.WriteDataFile("Picture\\wide.bmp", Image(100, 40));
    Picture first;
    Picture second;
    Picture grid;
    ASSERT_TRUE(PictureControl(cache_, first, "Picture\\wide.bmp", 1, 1));
    ASSERT_TRUE(PictureControl(cache_, second, "Picture\\wide.bmp", 1, 1));
    EXPECT_EQ(cache_.entries.size(), 1u);
    EXPECT_EQ(first.graphic, second.graphic);
    EXPECT_EQ(first.cells, second.cells);
    ASSERT_TRUE(PictureControl(cache_, grid, "Picture\\wide.bmp", 3, 2));
    ASSERT_EQ(cache_.entries.size(), 2u);
    // The new grid loads the file again, so even the whole graphic is a new handle.
    EXPECT_NE(grid.graphic, first.graphic);
    // 100 pixels in 3 columns: cells 33 wide at 0, 33 and 66.
    EXPECT_EQ(grid.cellWidth, 33);
    EXPECT_EQ(grid.cellHeight, 20);
    EXPECT_EQ(grid.divisionsX, 3);
    EXPECT_EQ(grid.divisionsY, 2);
    ASSERT_EQ(grid.cells.size(), 6u);
    for (const GraphicHandle cell : grid.cells) EXPECT_EQ(Size(cell), (std::vector<int>{33, 20}));
    EXPECT_EQ(Size(grid.graphic), (std::vector<int>{100, 40}));

    // Divisions of 0 are kept: the whole size and no cells.
    Picture whole;
    // A grid of 0 x 0 still succeeds and takes a third entry.
    ASSERT_TRUE(PictureControl(cache_, whole, "Picture\\wide.bmp", 0, 0));
    EXPECT_TRUE(whole.cells.empty());
    EXPECT_EQ(whole.cellWidth, 100);
    EXPECT_EQ(whole.cellHeight, 40);
    EXPECT_EQ(whole.divisionsX, 0);
    // Successful loads show no box.
    EXPECT_TRUE(boxes_.shown.empty());
}

// Only the real missing name raises a box. The empty name and "<<ERROR>>" fail silently. A failed
// load leaves the picture's own fields as they were, as the untouched cellWidth of 9 shows.
TEST_F(PictureImageCacheTest, AMissingFileShowsItsBoxUnlessTheNameIsEmptyOrAnError)
{
    ASSERT_TRUE(library_.started);
    Picture picture;
    picture.cellWidth = 9;
    EXPECT_FALSE(PictureControl(cache_, picture, "Picture\\none.png", 1, 1));
    EXPECT_FALSE(PictureControl(cache_, picture, "", 1, 1));
    EXPECT_FALSE(PictureControl(cache_, picture, "<<ERROR>>", 1, 1));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "ファイル読み込みエラー|■PictureControl error:ファイル Kelvarin\\Picture\\none.png が見つかりません\n"}));
    // No failed load adds an entry.
    EXPECT_TRUE(cache_.entries.empty());
    EXPECT_EQ(picture.cellWidth, 9);
    EXPECT_EQ(picture.graphic, 0);
}

// Bytes that are not an image fail without a box and without an entry.
TEST_F(PictureImageCacheTest, AFileThatDoesNotDecodeIsAFailedLoadWithoutABox)
{
    ASSERT_TRUE(library_.started);
    library_.WriteDataFile("Picture\\text.png", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'});
    Picture picture;
    EXPECT_FALSE(PictureControl(cache_, picture, "Picture\\text.png", 2, 2));
    EXPECT_TRUE(cache_.entries.empty());
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(picture.graphic, 0);
    EXPECT_TRUE(picture.cells.empty());

    // Shown by the list, the picture is removed.
    PictureList list(cache_, PictureTextLinks{});
    // The list still adds picture 3 but marks it removed, so the picture is dropped later instead
    // of being shown.
    list.ShowImagePicture(3, "Picture\\text.png", 1, 1, PictureValues{});
    ASSERT_EQ(list.pictures.size(), 1u);
    EXPECT_EQ(list.pictures[0].removed, 1);
}

// The first three cases ask for more columns than pixels (101 > 100), more rows than pixels (11 >
// 10), or both. Each would leave cells 0 pixels wide or high.
TEST_F(PictureImageCacheTest, GridsThatWouldMakeEmptyCellsOrCrowdTheGraphicTableAreRefused)
{
    ASSERT_TRUE(library_.started);
    library_.WriteDataFile("Picture\\small.bmp", Image(100, 10));
    library_.WriteDataFile("Picture\\big.bmp", Image(200, 200));
    library_.WriteDataFile("Picture\\icons.bmp", Image(1024, 512));
    // The count taken before the refusals shows that a refused grid makes no graphic at all, not
    // even the whole image.
    const int before = GetGraphicCount();
    struct Case { const char* name; int columns, rows; } refused[] = {
        {"Picture\\small.bmp", 101, 1}, {"Picture\\small.bmp", 1, 11}, {"Picture\\small.bmp", 1000000, 1000000},
        {"Picture\\big.bmp", 200, 200},  // 40,000 graphics: past what the table holds
        {"Picture\\big.bmp", 200, 159},  // 31,800 graphics: fewer than 1,024 slots would stay free
    };
    for (const Case& c : refused) {
        Picture picture;
        EXPECT_FALSE(PictureControl(cache_, picture, c.name, c.columns, c.rows)) << c.columns << " x " << c.rows;
        EXPECT_EQ(GetGraphicCount(), before);
    }
    EXPECT_TRUE(cache_.entries.empty());
    EXPECT_TRUE(boxes_.shown.empty());

    // Up to the free-slot rule a grid loads, however many cells it has: a sheet of 8 x 8 icons.
    Picture icons;
    // Here 1024 / 128 = 8 and 512 / 64 = 8, so there are 128 x 64 = 8192 cells of 8 x 8. With the
    // whole graphic, that is 8193 new graphics.
    ASSERT_TRUE(PictureControl(cache_, icons, "Picture\\icons.bmp", 128, 64));
    EXPECT_EQ(icons.cells.size(), 8192u);
    EXPECT_EQ(Size(icons.cells.back()), (std::vector<int>{8, 8}));
    EXPECT_EQ(GetGraphicCount(), before + 8193);
    // A division below 1 still gives no cells and the whole size.
    Picture flat;
    // With 0 rows, nothing is cut and the cell height stays the whole 200.
    ASSERT_TRUE(PictureControl(cache_, flat, "Picture\\big.bmp", 100000, 0));
    EXPECT_TRUE(flat.cells.empty());
    EXPECT_EQ(flat.cellHeight, 200);
}

// The restore handler is a plain function with no captures, so it reaches the test's list through
// this pointer. The test sets the pointer before registering the handler.
PictureList* g_restoreList = nullptr;
// Reloads every cached image through RePictureControl on the list in g_restoreList.
void RestoreThisTestsPictures()
{
    RePictureControl(*g_restoreList);
}

TEST_F(PictureImageCacheTest, AfterADeviceLossEveryImageIsMadeAgainUntilAFileIsMissing)
{
    ASSERT_TRUE(library_.started);
    library_.WriteDataFile("Picture\\a.bmp", Image(40, 20, 0xFFFF0000u));
    library_.WriteDataFile("Picture\\b.bmp", Image(20, 20, 0xFF00FF00u));
    PictureList list(cache_, PictureTextLinks{});
    // The 40 x 20 file on a 2 x 1 grid gives two 20 x 20 cells.
    list.ShowImagePicture(1, "Picture\\a.bmp", 2, 1, PictureValues{});
    list.ShowImagePicture(2, "Picture\\b.bmp", 1, 1, PictureValues{});
    ASSERT_EQ(cache_.entries.size(), 2u);
    const GraphicHandle oldA = list.pictures[0].graphic;
    const std::vector<GraphicHandle> oldCells = list.pictures[0].cells;
    const GraphicHandle oldB = list.pictures[1].graphic;

    g_restoreList = &list;
    // RestoreGraphicsSystem returns 0 and calls the handler. Every entry gets new handles, and the
    // pictures follow their entry's handles.
    SetGraphicsRestoreHandler(RestoreThisTestsPictures);
    EXPECT_EQ(RestoreGraphicsSystem(), 0);
    EXPECT_NE(list.pictures[0].graphic, oldA);
    EXPECT_NE(list.pictures[0].cells, oldCells);
    EXPECT_EQ(list.pictures[0].cells.size(), 2u);
    // The picture and its cache entry hold the same new whole graphic.
    EXPECT_EQ(list.pictures[0].graphic, cache_.entries[0].graphic);
    EXPECT_EQ(Size(list.pictures[0].cells[1]), (std::vector<int>{20, 20}));
    EXPECT_NE(list.pictures[1].graphic, oldB);
    EXPECT_EQ(Size(list.pictures[1].graphic), (std::vector<int>{20, 20}));
    EXPECT_TRUE(boxes_.shown.empty());

    // The first image's file is gone: the reload stops there, with the box, and the second
    // entry and the pictures keep what they had.
    library_.RemoveDataFile("Picture\\a.bmp");
    const GraphicHandle keptA = list.pictures[0].graphic;
    const GraphicHandle keptB = cache_.entries[1].graphic;
    EXPECT_EQ(RestoreGraphicsSystem(), 0);
    // The handler is cleared before the local list goes out of scope, so g_restoreList does not
    // outlive it.
    SetGraphicsRestoreHandler(nullptr);
    EXPECT_EQ(list.pictures[0].graphic, keptA);
    EXPECT_EQ(cache_.entries[1].graphic, keptB);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "ファイル読み込みエラー|■RePictureControl error:ファイル Kelvarin\\Picture\\a.bmp が見つかりません\n"}));
}

TEST_F(PictureImageCacheTest, AReloadThatFailsKeepsTheEntrysGraphicsAndItsPicturesShowThem)
{
    // The second image's file no longer decodes, or is too small for its grid: its entry keeps
    // the graphics it had, the reload stops there, and every picture still shows graphics that
    // exist, the first with its new ones.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    // In the second case the 3 x 1 image on a 4 x 2 grid gives 3 / 4 = 0 by 1 / 2 = 0, so the
    // cells would be empty. That reload is refused and logged.
    const Case cases[] = {
        {"undecodable", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'}, "is not an image the library reads"},
        {"too small for its grid", Image(3, 1), "a grid of 4 x 2 cells leaves cells of 0 x 0 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache is cleared at the start of each case, so entries 0 and 1 always belong to this
        // case.
        ClearPictureImageCache(cache_);
        library_.WriteDataFile("Picture\a.bmp", Image(40, 20, 0xFFFF0000u));
        library_.WriteDataFile("Picture\b.bmp", Image(40, 20, 0xFF00FF00u));
        PictureList list(cache_, PictureTextLinks{});
        list.ShowImagePicture(1, "Picture\a.bmp", 2, 1, PictureValues{});
        list.ShowImagePicture(2, "Picture\b.bmp", 4, 2, PictureValues{});
        ASSERT_EQ(cache_.entries.size(), 2u);
        // A copy of b's entry is taken before the reload, to compare field by field afterwards.
        const PictureImageEntry keptB = cache_.entries[1];
        const GraphicHandle oldA = cache_.entries[0].graphic;
        // The graphic count is unchanged after the reload: a's handles are replaced one for one,
        // and b's failure neither makes nor frees any.
        const int graphics = GetGraphicCount();

        library_.WriteDataFile("Picture\b.bmp", c.bytes);
        // RePictureControl is called directly here, not through the restore handler.
        RePictureControl(list);
        EXPECT_NE(cache_.entries[0].graphic, oldA);
        EXPECT_EQ(list.pictures[0].graphic, cache_.entries[0].graphic);
        EXPECT_EQ(Size(list.pictures[0].graphic), (std::vector<int>{40, 20}));
        EXPECT_EQ(Size(list.pictures[0].cells[1]), (std::vector<int>{20, 20}));
        const PictureImageEntry& b = cache_.entries[1];
        EXPECT_EQ(b.graphic, keptB.graphic);
        EXPECT_EQ(b.cells, keptB.cells);
        // The kept grid on 40 x 20 still has cells 40 / 4 = 10 wide.
        EXPECT_EQ(b.cellWidth, 10);
        EXPECT_EQ(list.pictures[1].graphic, keptB.graphic);
        EXPECT_EQ(list.pictures[1].cells, keptB.cells);
        EXPECT_EQ(Size(list.pictures[1].graphic), (std::vector<int>{40, 20}));
        // Cell 7 is the last of the 4 x 2 grid, at 10 x 10.
        EXPECT_EQ(Size(list.pictures[1].cells[7]), (std::vector<int>{10, 10}));
        EXPECT_EQ(GetGraphicCount(), graphics) << "graphics made or lost by the reload";
        // Prints the whole log on failure, so the missing phrase can be found.
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();

        // Another picture of the same file and grid shows the kept graphics.
        Picture again;
        // Showing the same file and grid again uses the kept entry and makes no new one.
        ASSERT_TRUE(PictureControl(cache_, again, "Picture\b.bmp", 4, 2));
        EXPECT_EQ(again.graphic, keptB.graphic);
        EXPECT_EQ(cache_.entries.size(), 2u);
    }
    // Neither case raises a box; both failures are only logged.
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(PictureImageCacheTest, AnEntryWithoutAGraphicIsLoadedAgain)
{
    ASSERT_TRUE(library_.started);
    library_.WriteDataFile("Picture\a.bmp", Image(40, 20));
    // This entry has a file name and a grid but no graphics or cells loaded.
    PictureImageEntry empty;
    empty.fileName = "Picture\a.bmp";
    empty.divisionsX = 2;
    empty.divisionsY = 1;
    cache_.entries.push_back(empty);
    Picture picture;
    // The matching entry is filled in place, not duplicated, as the single entry below confirms.
    ASSERT_TRUE(PictureControl(cache_, picture, "Picture\a.bmp", 2, 1));
    EXPECT_EQ(Size(picture.graphic), (std::vector<int>{40, 20}));
    ASSERT_EQ(picture.cells.size(), 2u);
    EXPECT_EQ(picture.cellWidth, 20);
    ASSERT_EQ(cache_.entries.size(), 1u);
    EXPECT_EQ(cache_.entries[0].graphic, picture.graphic);

    // A file that is gone by then fails the show, with its box, and leaves the picture alone.
    ClearPictureImageCache(cache_);
    cache_.entries.push_back(empty);
    library_.RemoveDataFile("Picture\a.bmp");
    Picture other;
    EXPECT_FALSE(PictureControl(cache_, other, "Picture\a.bmp", 2, 1));
    EXPECT_EQ(other.graphic, 0);
    // The earlier successful load raised no box, so this one box comes from the missing file.
    EXPECT_EQ(boxes_.shown.size(), 1u);
}

}  // namespace
