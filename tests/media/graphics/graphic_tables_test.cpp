/*
 * Tests the handle tables behind graphics. SlotTable is checked for its handle encoding, the used
 * end, slot reuse and the wrap of its check counter. Graphics own 2D surface pieces, which point
 * at reference-counted surface data shared by derived graphics. Further tests cover refused sizes,
 * lost flags, lock depth and Z buffers, restoring lost back-end surfaces, the restore handler, and
 * blits that pick the transparent palette index and are cut to the graphic.
 */
#include <gtest/gtest.h>

#include "media/image/pixel_format.h"
#include "tests/media/graphics/graphics_test_support.h"

namespace {

using namespace graphics_test;

struct Counted {
    std::uint32_t check;
};

TEST(SlotTable, HandlesUsedEndAndTheLowestFreeSlotOnceTheEndIsReached)
{
    // The check counter is shared by the whole table: the handles below show checks 0..3 in slots
    // 0..3, and the refill continues at 4..7.
    SlotTable<Counted> table(HandleKind::Graphic, 4);
    Counted* record = nullptr;
    std::vector<ObjectHandle> handles;
    for (int i = 0; i < 4; ++i) {
        handles.push_back(table.Add(&record));
    }
    // The kind sits in the top bits, the check in bits 16 and up, and the slot in the low bits.
    // For example, slot 3 with check 3 gives 0x08030003.
    EXPECT_EQ(handles[0], 0x08000000);
    EXPECT_EQ(handles[3], 0x08030003);
    EXPECT_EQ(table.Add(&record), -1) << "full";
    EXPECT_EQ(record, nullptr);

    struct Step {
        int remove;  // index into handles
        std::uint32_t usedEnd;
    };
    // Removing below the end keeps it; removing the highest moves it down over free slots.
    const Step steps[] = {{1, 4}, {2, 4}, {3, 1}, {0, 0}};
    for (const Step& step : steps) {
        EXPECT_TRUE(table.Remove(handles[static_cast<std::size_t>(step.remove)]));
        EXPECT_EQ(table.UsedEnd(), step.usedEnd) << step.remove;
    }
    EXPECT_FALSE(table.Remove(handles[0])) << "a stale handle";

    // Fill again, then free slot 1: with the end at the size, the new record takes slot 1.
    for (int i = 0; i < 4; ++i) table.Add(&record);
    // The refill gives slots 0..3 checks 4..7, so slot 1 holds check 5.
    const ObjectHandle second = MakeObjectHandle(HandleKind::Graphic, 5, 1);
    ASSERT_NE(table.Find(second), nullptr);
    table.Remove(second);
    // With the end at the table size, Add takes the lowest free slot, and the new check keeps the
    // old handle stale.
    const ObjectHandle reused = table.Add(&record);
    EXPECT_EQ(HandleSlotOf(reused), 1u);
    EXPECT_EQ(table.Find(second), nullptr) << "the old handle stays invalid";
}

TEST(SlotTable, TheCheckCounterComesBackAfter2048Creations)
{
    SlotTable<Counted> table(HandleKind::SurfaceData, 2);
    Counted* record = nullptr;
    const ObjectHandle first = table.Add(&record);
    table.Remove(first);
    ObjectHandle last = -1;
    // With creations 0..2047, the check counter reaches 2047 and then wraps. The 2049th creation
    // reuses check 0 in slot 0, so it equals the first handle.
    for (int i = 1; i < 2048; ++i) {
        last = table.Add(&record);
        table.Remove(last);
    }
    EXPECT_EQ(HandleCheckOf(last), 2047u);
    EXPECT_EQ(table.Add(&record), first) << "check 0 again in slot 0";
}

class GraphicTables : public GraphicsTest {};

TEST_F(GraphicTables, FirstHandlesOfEachTable)
{
    ASSERT_TRUE(started_);
    const GraphicHandle graphic = CreateBlankGraphicImpl(8, 8, 1);
    // Each table marks its own kind in the top bits: 0x08 for graphics, 0x28 for 2D surfaces and
    // 0x38 for surface data.
    EXPECT_EQ(graphic, 0x08000000);
    const GraphicRecord* record = LookupGraphic(graphic);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pieceCount, 1);
    EXPECT_EQ(record->pieces[0], 0x28000000);
    EXPECT_EQ(LookupSurface2D(record->pieces[0])->surfaceData, 0x38000000);
    // The second graphic takes slot 1 with check 1.
    EXPECT_EQ(CreateBlankGraphicImpl(8, 8, 1), 0x08010001);
    EXPECT_EQ(GetGraphicCountImpl(), 2);
}

TEST_F(GraphicTables, DeriveSharesTheParentsDataAndCountsReferences)
{
    const GraphicHandle parent = CreateBlankGraphicImpl(32, 16, 1);
    const GraphicHandle child = DeriveGraphicImpl(8, 4, 10, 10, parent);
    ASSERT_GE(child, 0);
    const GraphicRecord* record = LookupGraphic(child);
    const Surface2D* piece = LookupSurface2D(record->pieces[0]);
    const ObjectHandle data = LookupSurface2D(LookupGraphic(parent)->pieces[0])->surfaceData;
    EXPECT_EQ(piece->surfaceData, data);
    EXPECT_EQ(piece->x, 8);
    EXPECT_EQ(piece->y, 4);
    EXPECT_EQ(record->xInParent, 8);
    // The parent and the child each hold one reference to the shared data.
    EXPECT_EQ(LookupSurfaceData(data)->refCount, 2);

    const GraphicHandle grandchild = DeriveGraphicImpl(1, 2, 3, 3, child);
    const Surface2D* inner = LookupSurface2D(LookupGraphic(grandchild)->pieces[0]);
    // The grandchild at (1, 2) inside the child at (8, 4) lies at (9, 6) in the shared data.
    EXPECT_EQ(inner->x, 9) << "a derived graphic's piece lies where it shows, in the shared data";
    EXPECT_EQ(inner->y, 6);
    EXPECT_EQ(LookupSurfaceData(data)->refCount, 3);

    EXPECT_EQ(DeleteGraphicImpl(parent, 0), 0);
    ASSERT_NE(LookupSurfaceData(data), nullptr) << "the children keep the pixels";
    // The parent's delete only drops its reference; the last delete frees the data.
    EXPECT_EQ(LookupSurfaceData(data)->refCount, 2);
    DeleteGraphicImpl(child, 0);
    DeleteGraphicImpl(grandchild, 0);
    EXPECT_EQ(LookupSurfaceData(data), nullptr);
}

TEST_F(GraphicTables, DeriveRectangles)
{
    const GraphicHandle parent = CreateBlankGraphicImpl(32, 16, 1);
    struct Case {
        int x, y, width, height;
        int expectWidth, expectHeight;  // -1: refused
    };
    // The origin must lie inside the parent and the size must not be negative; an oversized
    // rectangle is cut. For example, (28, 10) with size 10 x 10 gives 32 - 28 = 4 by 16 - 10 = 6.
    const Case cases[] = {
        {32, 0, 4, 4, -1, -1},   // at the right edge
        {0, 16, 4, 4, -1, -1},   // at the bottom edge
        {40, 0, 4, 4, -1, -1},   // beyond the edge
        {-1, 0, 4, 4, -1, -1},   // left of the parent
        {0, -3, 4, 4, -1, -1},   // above it
        {0, 0, -4, 4, -1, -1},   // a negative size
        {28, 10, 10, 10, 4, 6},  // cut to the parent
        {4, 4, 0, 3, 0, 3},      // empty, yet a valid graphic
    };
    for (const Case& c : cases) {
        const GraphicHandle child = DeriveGraphicImpl(c.x, c.y, c.width, c.height, parent);
        if (c.expectWidth < 0) {
            EXPECT_EQ(child, -1) << c.x << "," << c.y;
            continue;
        }
        int w = 0, h = 0;
        ASSERT_EQ(QueryGraphicSizeImpl(child, &w, &h), 0) << c.x;
        EXPECT_EQ(w, c.expectWidth);
        EXPECT_EQ(h, c.expectHeight);
    }
    // This handle names slot 0x123 with check 0, which holds no record.
    EXPECT_EQ(DeriveGraphicImpl(0, 0, 1, 1, 0x08000123), -1) << "invalid parent";
}

TEST_F(GraphicTables, SizesThatCannotBeKeptAreRefusedAndFailuresLeaveNoRecord)
{
    const int before = GetGraphicCountImpl();
    const int sizes[][2] = {{32768, 1}, {1, 40000}, {-5, 4}, {0, 8}};
    // The rounds repeat the failures to show that none of them leaves a slot taken, which the
    // UsedEnd of 0 then confirms.
    for (int round = 0; round < 3; ++round) {
        for (const auto& size : sizes) {
            EXPECT_EQ(CreateBlankGraphicImpl(size[0], size[1], 1), -1);
        }
    }
    EXPECT_EQ(GetGraphicCountImpl(), before);
    EXPECT_EQ(GraphicTable().UsedEnd(), 0u);
    // A side of 32767 is accepted, one below the refused 32768.
    EXPECT_GE(CreateBlankGraphicImpl(32767, 1, 1), 0) << "the largest side";
}

TEST_F(GraphicTables, LostFlagsAndQueries)
{
    const GraphicHandle graphic = CreateBlankGraphicImpl(5, 7, 1);
    std::int32_t lost = 9;
    EXPECT_EQ(SetGraphicLostFlagPointer(graphic, &lost), 0);
    // Registering a flag resets it to 0. Deleting the graphic sets it to 1, as checked below.
    EXPECT_EQ(lost, 0);
    // A handle one higher names a different slot, so the call fails.
    EXPECT_EQ(SetGraphicLostFlagPointer(graphic + 1, &lost), -1);
    int w = -1, h = -1;
    EXPECT_EQ(QueryGraphicSizeImpl(graphic, &w, nullptr), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(QueryGraphicSizeImpl(-4, &w, &h), 0);
    // In this fixture, handle -4 reports 640 x 480.
    EXPECT_EQ(w * 1000 + h, 640480);
    w = -1;
    // Adding 0x10000 changes only the check, so the handle is stale and the outputs are left
    // untouched.
    EXPECT_EQ(QueryGraphicSizeImpl(graphic + 0x10000, &w, &h), -1);
    EXPECT_EQ(w, -1) << "nothing written";
    EXPECT_EQ(DeleteGraphicImpl(graphic, 0), 0);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(DeleteGraphicImpl(graphic, 0), -1);
}

TEST_F(GraphicTables, DrawableModeDropsAlphaAndBodiesAreSoftwareImages)
{
    // With the default alpha on, a plain blank graphic gets an alpha channel, while a drawable one
    // does not.
    TheDrawState().defaultAlpha = 1;
    const GraphicHandle plain = CreateBlankGraphicImpl(4, 4, 1);
    EXPECT_EQ(LookupGraphic(plain)->flags.alphaChannel, 1);
    const GraphicHandle drawable = Drawable(4, 4);
    const GraphicRecord* record = LookupGraphic(drawable);
    EXPECT_EQ(record->flags.alphaChannel, 0);
    EXPECT_EQ(record->flags.drawValid, 1);
    const SurfaceData* data = LookupSurfaceData(LookupSurface2D(record->pieces[0])->surfaceData);
    EXPECT_EQ(data->softwareImage, 1);
    EXPECT_EQ(data->formatCode, 12);
    EXPECT_EQ(data->image.layout, kLayoutXrgb8888);
}

TEST_F(GraphicTables, LockDepth)
{
    const GraphicHandle graphic = CreateBlankGraphicImpl(4, 4, 1);
    const ObjectHandle data = LookupSurface2D(LookupGraphic(graphic)->pieces[0])->surfaceData;
    std::int32_t pitch = 0;
    std::uint8_t* pixels = nullptr;
    const Rect rect{1, 2, 3, 4};
    // The first lock returns the address of the rectangle's corner, (1, 2).
    EXPECT_EQ(LockSurfaceData(data, &pitch, &pixels, 1, &rect, nullptr), 0);
    std::uint8_t* first = pixels;
    EXPECT_EQ(first, MemImgPixelAddress(LookupSurfaceData(data)->image, 1, 2));
    pixels = nullptr;
    // A nested lock returns -2 yet still hands back the same pointer and raises the depth. Each
    // lock needs its own unlock, and one unlock too many returns -1.
    EXPECT_EQ(LockSurfaceData(data, &pitch, &pixels, 0, nullptr, nullptr), -2);
    EXPECT_EQ(pixels, first);
    EXPECT_EQ(LookupSurfaceData(data)->lockDepth, 2);
    EXPECT_EQ(UnlockSurfaceData(data), 0);
    EXPECT_EQ(UnlockSurfaceData(data), 0);
    EXPECT_EQ(UnlockSurfaceData(data), -1);

    // The Z image of a software body: 16-bit depth values of the same size, made and freed.
    SurfaceData* record = LookupSurfaceData(data);
    // Turning the Z image on twice succeeds both times. Turning it off clears the image, which
    // leaves its magic at 0.
    EXPECT_EQ(SetSurfaceDataZBuffer(data, 1), 0);
    EXPECT_EQ(record->zImage.layout, kLayoutDepth16);
    EXPECT_EQ(record->zImage.width, 4);
    EXPECT_EQ(SetSurfaceDataZBuffer(data, 1), 0) << "already so";
    EXPECT_EQ(SetSurfaceDataZBuffer(data, 0), 0);
    EXPECT_EQ(record->zImage.magic, 0u);
    EXPECT_EQ(SetSurfaceDataZBuffer(data + 0x10000, 1), -1);
}

class LostSurfaces : public RecordingGraphicsTest {};

TEST_F(LostSurfaces, ASurfaceLostOnceIsReportedOnce)
{
    // With the recording back end in Direct3D mode, the body is a back-end surface rather than a
    // software image, so it can be lost.
    recording_.direct3D = true;
    const GraphicHandle graphic = CreateBlankGraphicImpl(4, 4, 1);
    ASSERT_GE(graphic, 0);
    const ObjectHandle handle = LookupSurface2D(LookupGraphic(graphic)->pieces[0])->surfaceData;
    SurfaceData* data = LookupSurfaceData(handle);
    EXPECT_EQ(data->softwareImage, 0) << "a surface of the back end";
    // `lostOnce` makes the recorded surface report itself lost a single time.
    recording_.lostOnce.insert(data);
    EXPECT_EQ(RestoreGraphicSurfaces2D(LookupGraphic(graphic)), -1);
    EXPECT_EQ(RestoreLostSurfaceData(handle), 0);
    recording_.lostOnce.insert(data);
    // A nonzero result reports that a surface had to be restored; the second pass finds nothing
    // lost.
    EXPECT_NE(RestoreAllSurfaces2D(), 0);
    EXPECT_EQ(RestoreAllSurfaces2D(), 0);
    GraphicRecord empty{};
    EXPECT_EQ(RestoreGraphicSurfaces2D(&empty), 0) << "a record without pieces";
}

TEST_F(GraphicTables, DeletingTheDrawTargetStopsDrawingUntilANewTarget)
{
    const GraphicHandle target = Drawable(16, 16);
    const GraphicHandle sprite = CreateBlankGraphicImpl(4, 4, 1);
    ASSERT_EQ(SetDrawTargetImpl(target), 0);
    EXPECT_EQ(RenderGraphicImpl(0, 0, sprite, 0), 0);
    DeleteGraphicImpl(target, 0);
    // Once the target is deleted, drawing fails until SetDrawTargetImpl selects another target.
    EXPECT_EQ(RenderGraphicImpl(0, 0, sprite, 0), -1);
    ASSERT_EQ(SetDrawTargetImpl(-2), 0);
    EXPECT_EQ(RenderGraphicImpl(0, 0, sprite, 0), 0);
}

}  // namespace

namespace {

using namespace graphics_test;

// A namespace-scope counter, since the handler lambda captures nothing.
int g_restoreRuns = 0;

class RestoreAndUploads : public GraphicsTest {};

TEST_F(RestoreAndUploads, TheRestoreMarksEveryGraphicLostThenRunsTheHandler)
{
    const GraphicHandle a = CreateBlankGraphicImpl(4, 4, 1);
    const GraphicHandle b = CreateBlankGraphicImpl(4, 4, 1);
    // Only live graphics are checked, so the deleted one is not looked up again.
    DeleteGraphicImpl(a, 0);
    g_restoreRuns = 0;
    SetGraphicsRestoreHandlerImpl([] { ++g_restoreRuns; });
    EXPECT_EQ(HasGraphicsRestoreHandler(), 1);
    EXPECT_EQ(RunGraphicsRestore(), 0);
    EXPECT_EQ(g_restoreRuns, 1);
    EXPECT_EQ(LookupGraphic(b)->lost, 1);
    SetGraphicsRestoreHandlerImpl(nullptr);
    EXPECT_EQ(HasGraphicsRestoreHandler(), 1) << "null selects the default";
}

TEST_F(RestoreAndUploads, APaletteImageTakesTheIndexOfTheTransparentColour)
{
    SetTransparentColourImpl(10, 20, 30);
    struct Case {
        std::uint32_t entry5;
        std::uint32_t expectIndex;
    };
    // The transparent colour 10, 20, 30 is 0x0A141E. Entry 5 matches it in the first case. In the
    // second no entry matches, because the others lie in 0xFFFF00..0xFFFFFF, so the index falls
    // back to 0.
    const Case cases[] = {{0x0A141E, 5}, {0x0B141E, 0}};
    for (const Case& c : cases) {
        const GraphicHandle graphic = CreateGraphic(4, 2, 0, 0, 1);
        ASSERT_GE(graphic, 0);
        ASSERT_EQ(ImageOf(graphic)->paletteFlag, 1);
        GraphImage image{};
        BuildPalettePixelFormat(&image.format);
        for (int i = 0; i < 256; ++i) image.format.palette[i] = 0x00FFFFFFu - static_cast<std::uint32_t>(i);
        image.format.palette[5] = c.entry5;
        std::uint8_t pixels[8] = {0, 1, 2, 3, 4, 5, 5, 5};
        image.width = 4;
        image.height = 2;
        image.pitch = 4;
        image.pixels = pixels;
        ASSERT_EQ(BltImageToGraphic(&image, nullptr, Rect{0, 0, 4, 2}, 0, 0, nullptr, 0, graphic), 0);
        EXPECT_EQ(ImageOf(graphic)->transparentColour, c.expectIndex) << std::hex << c.entry5;
    }
}

TEST_F(RestoreAndUploads, UploadsAreCutToTheGraphic)
{
    const GraphicHandle graphic = CreateBlankGraphicImpl(8, 8, 1);
    GraphImage image{};
    BuildRgb24PixelFormat(&image.format);
    std::vector<std::uint8_t> bytes(16 * 3 * 16, 0xAB);
    image.width = image.height = 16;
    image.pitch = 48;
    image.pixels = bytes.data();
    // The 16 x 16 image at (4, 4) covers only (4..7, 4..7) of the 8 x 8 graphic, so (7, 7) takes
    // 0xAB and (3, 3) stays 0.
    EXPECT_EQ(BltImageToGraphic(&image, nullptr, Rect{0, 0, 16, 16}, 4, 4, "pic.png", 3, graphic), 0);
    EXPECT_EQ(LoadPixel32(MemImgPixelAddress(*ImageOf(graphic), 7, 7)) & 0xFFFFFF, 0xABABABu);
    EXPECT_EQ(LoadPixel32(MemImgPixelAddress(*ImageOf(graphic), 3, 3)) & 0xFFFFFF, 0u);
    EXPECT_STREQ(LookupGraphic(graphic)->fileName, "pic.png");
    EXPECT_EQ(LookupGraphic(graphic)->loadOption, 3);
    EXPECT_EQ(BltImageToGraphic(&image, nullptr, Rect{0, 0, 16, 16}, 9, 0, nullptr, 0, graphic), 0)
        << "wholly outside: nothing written";
    // Loading at (12, 12) records that position as the graphic's xInParent.
    EXPECT_EQ(LoadImageToGraphic(nullptr, &image, nullptr, 12, 12, graphic, 0), 0) << "a corner of the image";
    EXPECT_EQ(LookupGraphic(graphic)->xInParent, 12);
}

}  // namespace
