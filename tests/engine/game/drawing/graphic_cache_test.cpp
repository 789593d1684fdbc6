// The graphic cache on the headless library: grids cut in row order, loads that read a file once,
// what a missing, empty or undecodable file does, the reload in name order, the windows' own
// lists, the slots a grid must leave and the restore after a lost device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/game/drawing/graphic_cache.h"
#include "media/core/file_access.h"
#include "media/display/modes/graphics_restore.h"
#include "platform/text/sjis_text.h"
#include "tests/engine/support/headless_library.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/image_file_writer.h"

namespace {

using namespace testing_support;

// An image of `columns` x `rows` cells of `cellWidth` x `cellHeight`, each cell one colour that
// names it: red = column x 40 + 10, green = row x 40 + 10, blue = `tint`.
std::vector<std::uint8_t> GridImage(int columns, int rows, int cellWidth, int cellHeight, int tint = 0)
{
    // The image is filled pixel by pixel, and each pixel takes its cell's colour. For example,
    // with 32-pixel cells the pixel at (70, 40) lies in column 2, row 1, so it gets red 90 and
    // green 50.
    toolkit::ToolImage image;
    image.width = columns * cellWidth;
    image.height = rows * cellHeight;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t red = static_cast<std::uint32_t>((x / cellWidth) * 40 + 10);
            const std::uint32_t green = static_cast<std::uint32_t>((y / cellHeight) * 40 + 10);
            image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                0xFF000000u | red << 16 | green << 8 | static_cast<std::uint32_t>(tint);
        }
    }
    // The bytes returned are a whole BMP file, ready to be written as a data file.
    return toolkit::WriteBmp(image, toolkit::BmpOptions{});
}

// The colour that GridImage gives a cell, without alpha, for comparing with what FramePixel
// returns. Column 1, row 1 and tint 200 give red and green 50 and blue 200, which is 0x3232C8.
std::uint32_t CellColour(int column, int row, int tint = 0)
{
    return static_cast<std::uint32_t>((column * 40 + 10) << 16 | (row * 40 + 10) << 8 | tint);
}

// Counts the files the library opens, by name.
std::vector<std::string> g_opened;
// The constructor's open lambda captures nothing, so it reaches the table it forwards to through
// this global.
FileAccessTable g_innerTable{};

class GraphicCacheTest : public testing::Test {
protected:
    GraphicCacheTest()
    {
        // g_opened is shared by all the tests, so each test starts counting from zero.
        g_opened.clear();
        // This is taken before the counting table is installed. If it were the counting table, its
        // open would call itself without end.
        g_innerTable = ActiveFileAccessTable();
        FileAccessTable counting = g_innerTable;
        counting.open = [](const char* name, int readAhead, int unused, int async) {
            g_opened.emplace_back(name);
            return g_innerTable.open(name, readAhead, unused, async);
        };
        // From here on, each open goes through the counting lambda: the name is pushed onto
        // g_opened and then the inner open runs.
        InstallFileAccessTable(&counting);
    }
    // Frees the graphics of the groups that a test left in cache_.
    ~GraphicCacheTest() override { FreeGraphicCache(cache_); }

    // The colour the cell graphic shows at its top-left pixel.
    static std::uint32_t ShownColour(GraphicHandle graphic)
    {
        // The target is cleared and then drawn in blend mode 0 at alpha 255. The top-left pixel
        // therefore comes from this graphic alone, and not from an earlier draw.
        ClearDrawTarget();
        SetBlendMode(0, 255);
        RenderGraphic(0, 0, graphic, 0);
        PresentBackScreen();
        return HeadlessLibrary::FramePixel(0, 0);
    }
    static std::vector<int> Size(GraphicHandle graphic)
    {
        int width = -1;
        int height = -1;
        // A non-zero result means that the handle names no graphic. The empty vector lets a test
        // check a deleted handle with Size(h).empty().
        if (QueryGraphicSize(graphic, &width, &height) != 0) return {};
        return {width, height};
    }
    // Log.txt is read from the library's folder and turned from Shift JIS into UTF-8, so that the
    // UTF-8 literals below can be found in it.
    std::string LogText() const { return platform::SjisToUtf8ForDisplay(library_.Folder().Read("Log.txt")); }

    HeadlessLibrary library_;
    MessageRecorder boxes_;
    GraphicCache cache_;
};

// With sizesFlag 1, the two numbers are the cell's width and height. With 0, they are the column
// and row counts. Either way, a 96x128 image gives the same 3x4 grid.
TEST_F(GraphicCacheTest, AGridByCellSizeOrByCountsGivesTheWholeImageAndItsCellsInRowOrder)
{
    library_.WriteDataFile("CharaChip\\grid.bmp", GridImage(3, 4, 32, 32));
    library_.WriteDataFile("CharaChip\\same.bmp", GridImage(3, 4, 32, 32));
    LoadGraphic(cache_, "CharaChip\\grid.bmp", 32, 32, 1);
    LoadGraphic(cache_, "CharaChip\\same.bmp", 3, 4, 0);
    for (const char* name : {"CharaChip\\grid.bmp", "CharaChip\\same.bmp"}) {
        SCOPED_TRACE(name);
        const std::int32_t group = FindGraphicGroup(cache_, name);
        ASSERT_GE(group, 0);
        // 13 elements: element 0 is the whole image and elements 1 to 12 are the 3 x 4 cells.
        ASSERT_EQ(CachedElementCount(cache_, group), 13);
        EXPECT_EQ(cache_.columns[static_cast<std::size_t>(group)], 3);
        EXPECT_EQ(cache_.rows[static_cast<std::size_t>(group)], 4);
        EXPECT_EQ(Size(CachedGraphic(cache_, group, 0)), (std::vector<int>{96, 128}));
        std::int32_t width = 0;
        std::int32_t height = 0;
        ASSERT_TRUE(CachedImageSize(cache_, group, width, height));
        EXPECT_EQ(width, 96);
        EXPECT_EQ(height, 128);
        for (int cell = 0; cell < 12; ++cell) {
            const GraphicHandle graphic = CachedGraphic(cache_, group, cell + 1);
            EXPECT_EQ(Size(graphic), (std::vector<int>{32, 32})) << cell;
            // The cells run along a row before going down. Cell 5, which is element 6, is column
            // 2, row 1.
            EXPECT_EQ(ShownColour(graphic), CellColour(cell % 3, cell / 3)) << cell;
        }
    }
    // Outside the lists every lookup finds nothing.
    EXPECT_EQ(FindGraphicGroup(cache_, "CharaChip\\other.bmp"), -1);
    // Only groups 0 and 1 exist, and each has elements 0 to 12. Every lookup here falls outside
    // those ranges.
    EXPECT_EQ(CachedGraphic(cache_, 0, 13), -1);
    EXPECT_EQ(CachedGraphic(cache_, 0, -1), -1);
    EXPECT_EQ(CachedGraphic(cache_, 2, 0), -1);
    EXPECT_EQ(CachedGraphic(cache_, -1, 0), -1);
    EXPECT_EQ(CachedElementCount(cache_, 2), 0);
    // Both are set to 7 so that the check below shows a failed query leaves them untouched.
    std::int32_t width = 7;
    std::int32_t height = 7;
    EXPECT_FALSE(CachedImageSize(cache_, -1, width, height));
    EXPECT_EQ(width, 7);
}

TEST_F(GraphicCacheTest, ACachedNameIsReadOnceUntilTheCacheIsFreed)
{
    library_.WriteDataFile("a.bmp", GridImage(2, 1, 8, 8));
    LoadGraphic(cache_, "a.bmp", 8, 8, 1);
    // The size is asked of the file by name too: a read may open it more than once.
    const std::size_t opensPerRead = g_opened.size();
    ASSERT_GE(opensPerRead, 1u);
    const GraphicHandle first = CachedGraphic(cache_, 0, 1);
    const int graphics = GetGraphicCount();

    LoadGraphic(cache_, "a.bmp", 8, 8, 1);
    // Only the name is looked up. The cached 8x8 group comes back and no graphic is made.
    LoadGraphic(cache_, "a.bmp", 4, 4, 1);  // the name alone counts
    EXPECT_EQ(g_opened.size(), opensPerRead) << "a cached name opens nothing";
    EXPECT_EQ(GetGraphicCount(), graphics);
    EXPECT_EQ(cache_.handles.size(), 1u);

    FreeGraphicCache(cache_);
    EXPECT_EQ(FindGraphicGroup(cache_, "a.bmp"), -1);
    // The 16x8 image, cut into 8x8 cells, gave the whole image and 2 cells, which makes 3
    // graphics.
    EXPECT_EQ(GetGraphicCount(), graphics - 3) << "the whole image and both cells were deleted";
    EXPECT_TRUE(Size(first).empty());
    LoadGraphic(cache_, "a.bmp", 8, 8, 1);
    EXPECT_EQ(g_opened.size(), 2 * opensPerRead) << "after the cache was freed the file is read anew";
    // 3 is the whole image plus the 2 cells again.
    EXPECT_EQ(CachedElementCount(cache_, FindGraphicGroup(cache_, "a.bmp")), 3);

    // Forgetting empties the lists without deleting (every graphic went already).
    ForgetGraphicCache(cache_);
    // The count is unchanged, so forgetting deleted none of the 3 graphics made by the reload
    // above.
    EXPECT_EQ(GetGraphicCount(), graphics);
    // Those graphics are no longer in any list, so the destructor's FreeGraphicCache would not
    // reach them. They are deleted here.
    DeleteAllGraphics(0);
}

TEST_F(GraphicCacheTest, AMissingFileShowsItsBoxButAnEmptyNameDoesNotAndNothingIsCached)
{
    // Only the missing file shows a box. The empty name shows none.
    LoadGraphic(cache_, "MapChip\\none.png", 16, 16, 1);
    LoadGraphic(cache_, "", 16, 16, 1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].first, "■LoadGraphic error:ファイル Kelvarin\\MapChip\\none.png が見つかりません\n");
    EXPECT_EQ(boxes_.shown[0].second, "ファイル読み込みエラー");
    EXPECT_TRUE(cache_.index.empty());
    EXPECT_TRUE(cache_.handles.empty());
    // Tried again on the next load: nothing remembers a failure.
    LoadGraphic(cache_, "MapChip\\none.png", 16, 16, 1);
    // The second load of the missing name shows a second box.
    EXPECT_EQ(boxes_.shown.size(), 2u);
}

TEST_F(GraphicCacheTest, AFileThatDoesNotDecodeOrIsEmptyIsAFailedLoadWithALogLineAndNoBox)
{
    // Ten text bytes that do not form an image.
    library_.WriteDataFile("bad.png", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'});
    library_.WriteDataFile("empty.png", {});
    std::vector<std::uint8_t> cut = GridImage(2, 2, 8, 8);
    // Cut to 20 bytes, the BMP is truncated.
    cut.resize(20);
    library_.WriteDataFile("cut.bmp", cut);
    const int graphics = GetGraphicCount();
    for (const char* name : {"bad.png", "empty.png", "cut.bmp"}) {
        // Each name is tried both through the cache and through a window list.
        LoadGraphic(cache_, name, 1, 1, 0);
        EXPECT_EQ(FindGraphicGroup(cache_, name), -1) << name;
        // The list holds 5 and 6 beforehand, so the check can see that a failed load leaves it as
        // it was.
        std::vector<GraphicHandle> list{5, 6};
        EXPECT_EQ(LoadGraphicSP(name, 2, 2, 1, list), -1) << name;
        EXPECT_EQ(list, (std::vector<GraphicHandle>{5, 6})) << name;
    }
    // Unlike a missing file, a file that fails to decode shows no box. Its error goes to the log
    // only.
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(GetGraphicCount(), graphics) << "a failed decode leaves no graphic behind";
    const std::string log = LogText();
    EXPECT_NE(log.find("■LoadGraphic error:ファイル Kelvarin\\bad.png は画像として読めません"), std::string::npos) << log;
    EXPECT_NE(log.find("■LoadGraphicSP error:ファイル Kelvarin\\empty.png は画像として読めません"), std::string::npos);
    EXPECT_NE(log.find("■LoadGraphic error:ファイル Kelvarin\\cut.bmp"), std::string::npos);
}

TEST_F(GraphicCacheTest, GridsThatCannotBeCutGiveTheWholeImageAlone)
{
    library_.WriteDataFile("small.bmp", GridImage(1, 1, 10, 6));
    struct Case {
        std::int32_t a, b, sizesFlag;
    };
    // Cells wider than the image, sizes 0 or negative, counts 0, more columns than pixels.
    const Case cases[] = {{16, 16, 1}, {0, 3, 1}, {-4, 2, 1}, {0, 1, 0}, {3, -1, 0}, {11, 1, 0}};
    for (const Case& c : cases) {
        // Each case starts from an empty cache with no graphics, so its group is number 0.
        ForgetGraphicCache(cache_);
        DeleteAllGraphics(0);
        LoadGraphic(cache_, "small.bmp", c.a, c.b, c.sizesFlag);
        const std::int32_t group = FindGraphicGroup(cache_, "small.bmp");
        ASSERT_EQ(group, 0) << c.a << " " << c.b;
        EXPECT_EQ(CachedElementCount(cache_, group), 1) << c.a << " " << c.b;
        EXPECT_EQ(Size(CachedGraphic(cache_, group, 0)), (std::vector<int>{10, 6}));
    }
    // Ten one-pixel columns still cut.
    ForgetGraphicCache(cache_);
    // 10 columns by 2 rows of the 10x6 image gives 1x3 cells: 20 cells plus the whole image makes
    // 21.
    LoadGraphic(cache_, "small.bmp", 10, 2, 0);
    EXPECT_EQ(CachedElementCount(cache_, 0), 21);
    // Element 20 is the last cell, column 9 of row 1.
    EXPECT_EQ(Size(CachedGraphic(cache_, 0, 20)), (std::vector<int>{1, 3}));
}

TEST_F(GraphicCacheTest, AGridThatWouldLeaveUnder1024FreeSlotsIsRefused)
{
    library_.WriteDataFile("wide.bmp", GridImage(1, 1, 400, 80));
    const int graphics = GetGraphicCount();
    // 400 x 80 one-pixel cells: 32,000 graphics.
    LoadGraphic(cache_, "wide.bmp", 1, 1, 1);
    EXPECT_EQ(FindGraphicGroup(cache_, "wide.bmp"), -1);
    std::vector<GraphicHandle> list;
    // LoadGraphicSP with counts of 400 by 80 asks for the same 32,000 cells.
    EXPECT_EQ(LoadGraphicSP("wide.bmp", 400, 80, 1, list), -1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetGraphicCount(), graphics);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_NE(LogText().find("■LoadGraphic error:ファイル Kelvarin\\wide.bmp の分割 32000 個"), std::string::npos);
    // A grid that leaves enough is made.
    LoadGraphic(cache_, "wide.bmp", 40, 40, 0);
    EXPECT_EQ(CachedElementCount(cache_, FindGraphicGroup(cache_, "wide.bmp")), 1601);
}

TEST_F(GraphicCacheTest, ReloadMakesEachGroupAgainInNameOrderAndStopsAtAMissingOrBrokenFile)
{
    // The groups are loaded in the order c, a, b, d. The reload below visits them by name instead.
    for (const char* name : {"c.bmp", "a.bmp", "b.bmp", "d.bmp"}) {
        library_.WriteDataFile(name, GridImage(2, 2, 4, 4));
        LoadGraphic(cache_, name, 2, 2, 0);
    }
    const auto handlesOf = [this](const char* name) {
        return cache_.handles[static_cast<std::size_t>(FindGraphicGroup(cache_, name))];
    };
    const std::vector<GraphicHandle> oldA = handlesOf("a.bmp");
    const std::vector<GraphicHandle> oldB = handlesOf("b.bmp");
    const std::vector<GraphicHandle> oldC = handlesOf("c.bmp");
    const std::vector<GraphicHandle> oldD = handlesOf("d.bmp");

    // a.bmp is now larger: its group keeps the grid, with larger cells, in another colour.
    library_.WriteDataFile("a.bmp", GridImage(2, 2, 8, 8, 200));
    library_.RemoveDataFile("c.bmp");
    g_opened.clear();
    // It returns false because c.bmp is missing.
    EXPECT_FALSE(ReLoadGraphic(cache_));
    std::vector<std::string> files;  // in the order first opened
    // A single read may open a file more than once, so consecutive repeats are kept once.
    for (const std::string& name : g_opened) {
        if (files.empty() || files.back() != name) files.push_back(name);
    }
    // d.bmp comes after the missing c.bmp and is never opened.
    EXPECT_EQ(files, (std::vector<std::string>{"Kelvarin\\a.bmp", "Kelvarin\\b.bmp", "Kelvarin\\c.bmp"}));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    // The reload's box ends with the group's name after a line break.
    EXPECT_EQ(boxes_.shown[0].first, "■ReLoadGraphic error:ファイル Kelvarin\\c.bmp が見つかりません\nc.bmp");
    EXPECT_EQ(boxes_.shown[0].second, "ファイル読み込みエラー");

    EXPECT_NE(handlesOf("a.bmp")[0], oldA[0]);
    EXPECT_TRUE(Size(oldA[0]).empty()) << "the old graphics were deleted";
    // The 2 x 2 counts are kept: the whole image plus 4 cells makes 5. Because the image is now
    // 16x16, the cells are 8x8.
    EXPECT_EQ(handlesOf("a.bmp").size(), 5u);
    EXPECT_EQ(Size(handlesOf("a.bmp")[4]), (std::vector<int>{8, 8}));
    // Element 4 is column 1, row 1, drawn with the new tint of 200.
    EXPECT_EQ(ShownColour(handlesOf("a.bmp")[4]), CellColour(1, 1, 200));
    EXPECT_NE(handlesOf("b.bmp")[0], oldB[0]);
    EXPECT_EQ(handlesOf("c.bmp"), oldC) << "the missing file stopped the reload";
    EXPECT_EQ(handlesOf("d.bmp"), oldD);
    EXPECT_EQ(Size(oldD[1]), (std::vector<int>{4, 4})) << "later groups keep their old graphics";

    // A file that does not decode stops it too, decoded before anything is deleted; no box.
    library_.WriteDataFile("c.bmp", GridImage(2, 2, 4, 4));
    // Forty identical bytes that do not decode as an image.
    library_.WriteDataFile("b.bmp", std::vector<std::uint8_t>(40, 0x11));
    const std::vector<GraphicHandle> keptB = handlesOf("b.bmp");
    EXPECT_FALSE(ReLoadGraphic(cache_));
    // The box count is still 1, so the decode failure added no box.
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(handlesOf("b.bmp"), keptB);
    // keptB[0] is the whole 8x8 image from the first reload, and it is still alive.
    EXPECT_EQ(Size(keptB[0]), (std::vector<int>{8, 8}));
    EXPECT_EQ(handlesOf("c.bmp"), oldC);

    library_.WriteDataFile("b.bmp", GridImage(2, 2, 4, 4));
    // Every file now loads, so the reload goes through to d.bmp.
    EXPECT_TRUE(ReLoadGraphic(cache_));
    EXPECT_NE(handlesOf("d.bmp"), oldD);
    EXPECT_TRUE(Size(oldD[0]).empty());
}

TEST_F(GraphicCacheTest, TheWindowsOwnListsAreLoadedOutsideTheCache)
{
    library_.WriteDataFile("Window.bmp", GridImage(3, 3, 6, 5));
    std::vector<GraphicHandle> list{42};
    // An empty name returns -1 before any file is opened.
    EXPECT_EQ(LoadGraphicSP("", 3, 3, 1, list), -1);
    EXPECT_TRUE(g_opened.empty()) << "an empty name reads nothing";
    EXPECT_TRUE(boxes_.shown.empty());

    // The call returns the whole image and replaces the list with the whole image followed by the
    // cells.
    const GraphicHandle whole = LoadGraphicSP("Window.bmp", 3, 3, 1, list);
    ASSERT_NE(whole, -1);
    // 10 is the whole image plus the 3 x 3 cells.
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], whole);
    EXPECT_EQ(Size(whole), (std::vector<int>{18, 15}));
    // list[6] is cell 5, which is column 2 of row 1.
    EXPECT_EQ(ShownColour(list[6]), CellColour(2, 1));
    // The window list is loaded without touching cache_.
    EXPECT_TRUE(cache_.index.empty());

    // Without the split, or with one cell, the list stays as it was.
    std::vector<GraphicHandle> kept{7};
    EXPECT_NE(LoadGraphicSP("Window.bmp", 3, 3, 0, kept), -1);
    EXPECT_NE(LoadGraphicSP("Window.bmp", 1, 1, 1, kept), -1);
    EXPECT_EQ(kept, (std::vector<GraphicHandle>{7}));

    // A missing file does show a box, and the box gives the split asked for.
    EXPECT_EQ(LoadGraphicSP("Missing.bmp", 2, 4, 1, kept), -1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].first, "■LoadGraphicSP error:ファイル Kelvarin\\Missing.bmp (分割 2,4)が見つかりません\n");
    EXPECT_EQ(boxes_.shown[0].second, "ファイル読み込みエラー");
    // These graphics are in no group of cache_, so the destructor would not free them.
    DeleteAllGraphics(0);
}

// The restore handler the game registers, over this test's cache and steps.
GraphicCache* g_restoreCache = nullptr;
GraphicRestoreSteps* g_restoreSteps = nullptr;
// The handler takes no arguments, so it reaches the test's cache and steps through the two
// globals.
void RestoreThisTestsGraphics()
{
    RestoreEngineGraphics(*g_restoreCache, *g_restoreSteps);
}

TEST_F(GraphicCacheTest, AfterADeviceLossTheEngineRemakesWindowsThenTheCacheThenPictures)
{
    library_.WriteDataFile("tiles.bmp", GridImage(2, 1, 4, 4));
    LoadGraphic(cache_, "tiles.bmp", 4, 4, 1);
    // Element 0 of the cache before the loss, used to tell when the cache has been remade.
    const GraphicHandle oldBase = CachedGraphic(cache_, 0, 0);
    const std::string startDirectory = *system_services::GetCurrentDirectory();

    std::vector<std::string> order;
    GraphicRestoreSteps steps;
    steps.startDirectory = startDirectory;
    // Each step records its turn. The choice and message steps also check that the cache is still
    // the old one.
    steps.remakeChoiceWindowGraphics = [&] {
        order.push_back("choice");
        EXPECT_EQ(*system_services::GetCurrentDirectory(), startDirectory) << "the start directory is current";
        EXPECT_EQ(CachedGraphic(cache_, 0, 0), oldBase);
    };
    steps.remakeMessageWindowGraphics = [&] {
        order.push_back("message");
        EXPECT_EQ(CachedGraphic(cache_, 0, 0), oldBase);
    };
    steps.remakePictureImages = [&] {
        // The pictures step records whether the cache had already been remade when it ran.
        order.push_back(CachedGraphic(cache_, 0, 0) != oldBase ? "pictures after the cache" : "pictures");
    };
    g_restoreCache = &cache_;
    g_restoreSteps = &steps;
    SetGraphicsRestoreHandler(RestoreThisTestsGraphics);
    {
        // The loss finds the program elsewhere.
        std::filesystem::create_directories(library_.Folder().Path() / "elsewhere");
        // The scope makes the new folder current and restores the previous directory when it ends.
        CurrentDirectoryScope elsewhere(library_.Folder().Path() / "elsewhere");
        EXPECT_EQ(RestoreGraphicsSystem(), 0);
    }
    // Unregistered because g_restoreSteps points at this test's local steps.
    SetGraphicsRestoreHandler(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"choice", "message", "pictures after the cache"}));
    // Element 2 is the second cell, column 1 of row 0. The remade cache shows it in its colour.
    EXPECT_EQ(ShownColour(CachedGraphic(cache_, 0, 2)), CellColour(1, 0));
}

}  // namespace
