// Graphics made from image files and images in memory: the alpha companion and its name,
// mirroring, source names, archive members, the restore from files and the start's priming
// draws, on the headless display.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/core/file_access.h"
#include "media/graphics/graphics_from_images.h"
#include "media/image/graph_image_ops.h"
#include "media/image/image_decoder.h"
#include "tests/media/core/archive_test_support.h"
#include "tests/media/core/file_test_support.h"
#include "tests/media/graphics/graphics_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/image_file_writer.h"

namespace {

using graphics_test::GraphicsTest;

// A picture whose every pixel differs, so a mirrored or shifted copy shows.
toolkit::ToolImage Picture(int width, int height)
{
    // Pixels are appended row by row, so pixels[y * width + x] is (x, y).
    toolkit::ToolImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha is fixed at 0xFF. Red steps by 40 per column, green by 60 per row, and blue is
            // x + y, so neighbouring pixels differ in at least one channel.
            image.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 40) << 16 |
                                   static_cast<std::uint32_t>(y * 60) << 8 | static_cast<std::uint32_t>(x + y));
        }
    }
    return image;
}

std::string Bmp(int width, int height)
{
    // The BMP bytes go into a std::string so they can be written to a file or passed as an
    // in-memory image.
    const std::vector<std::uint8_t> bytes = toolkit::WriteBmp(Picture(width, height), {});
    return std::string(bytes.begin(), bytes.end());
}

// The bytes of pixel (x, y) of a graphic's software image.
std::vector<std::uint8_t> PixelBytes(GraphicHandle handle, int x, int y)
{
    // Follows the graphic to its first piece's software image, so it reads only from that first
    // piece.
    const GraphicRecord* graphic = LookupGraphic(handle);
    const Surface2D* piece = LookupSurface2D(graphic->pieces[0]);
    const MEMIMG* image = &LookupSurfaceData(piece->surfaceData)->image;
    const int size = image->format->bytesPerPixel;
    // The row offset y * pitch is widened to ptrdiff_t before it is added to the pointer.
    const std::uint8_t* at = image->pixels + static_cast<std::ptrdiff_t>(y) * image->pitch + x * size;
    return std::vector<std::uint8_t>(at, at + size);
}

// Records every stream offered to the loaders, and accepts none of them.
std::vector<StreamHandle> g_decodes;
// Returning -1 turns down every stream. The restore test still expects its pixels back, so
// decoding carries on after this loader has logged the stream.
int RecordingLoader(ImageStream* stream, GraphImage*)
{
    g_decodes.push_back(stream->handle);
    return -1;
}

class GraphicsFromImagesTest : public GraphicsTest {
protected:
    // folder_ is declared before directory_, so the temporary folder exists before the current
    // directory is moved into it.
    GraphicsFromImagesTest() : directory_(folder_.Path()) {}
    // Dropping the count removes RecordingLoader, so no later test sees it.
    ~GraphicsFromImagesTest() override { UserImageLoaders().count = 0; }

    void RecordDecodes()
    {
        g_decodes.clear();
        UserImageLoaders().loaders[0] = RecordingLoader;
        UserImageLoaders().count = 1;
    }

    testing_support::TempFolder folder_;
    testing_support::CurrentDirectoryScope directory_;
};

// "_a" goes before the last dot of the last path component. Dots in folder names are skipped, both
// separator kinds count, and a name with no dot simply gets "_a" appended.
TEST(AlphaCompanionNameTest, TakesTheLastDotOfTheLastComponent)
{
    const struct {
        const char* name;
        const char* companion;
    } cases[] = {
        {"Picture\\a.b\\c.png", "Picture\\a.b\\c_a.png"},
        {"Picture\\noext", "Picture\\noext_a"},
        {"Picture\\a.b\\noext", "Picture\\a.b\\noext_a"},
        {"Picture/a.b/noext", "Picture/a.b/noext_a"},
        {"x.tar.png", "x.tar_a.png"},
        {"plain", "plain_a"},
        // The second byte of a double-byte character is not a folder separator.
        {"d.e\x83\x5C" "f", "d_a.e\x83\x5C" "f"},
        {"\x83\x5C.bmp", "\x83\x5C_a.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AlphaCompanionName(c.name), c.companion) << c.name;
    }
}

// A 63-character name is kept whole. Names of 64 or 300 characters are stored as an empty string
// rather than cut short.
TEST_F(GraphicsFromImagesTest, SourceNamesThatDoNotFitAreStoredEmpty)
{
    const GraphicHandle handle = CreateBlankGraphicImpl(4, 4, 1);
    const struct {
        std::string name;
        std::string stored;
    } cases[] = {
        {std::string(63, 'n'), std::string(63, 'n')},
        {std::string(64, 'n'), ""},
        {"pic.bmp", "pic.bmp"},
        {std::string(300, 'n'), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetGraphicSourceName(handle, c.name.c_str()), 0);
        EXPECT_EQ(std::string(LookupGraphic(handle)->fileName), c.stored) << c.name.size();
    }
    // A null name clears the stored name and still succeeds; only a bad handle gives -1.
    EXPECT_EQ(SetGraphicSourceName(handle, nullptr), 0);
    EXPECT_STREQ(LookupGraphic(handle)->fileName, "");
    EXPECT_EQ(SetGraphicSourceName(-1, "pic.bmp"), -1);
}

TEST_F(GraphicsFromImagesTest, RestoreSkipsOverLongNamesAndMissingFiles)
{
    const GraphicHandle overLong = CreateBlankGraphicImpl(4, 4, 1);
    const GraphicHandle blank = CreateBlankGraphicImpl(4, 4, 1);
    // An 80-character name is stored empty, as the previous test shows.
    SetGraphicSourceName(overLong, std::string(80, 'n').c_str());
    folder_.Write("gone.bmp", Bmp(2, 2));
    const GraphicHandle gone = LoadImageFileToGraphic("gone.bmp", 1, 0, 0);
    ASSERT_NE(gone, -1);
    // The graphic keeps its name, but its file is gone before the restore.
    std::filesystem::remove(folder_.Path() / "gone.bmp");
    MarkAllGraphicsLost();
    RestoreGraphicsFromFiles();
    // Only the graphic given the over-long name comes back with lost cleared. The untouched blank
    // graphic and the one whose file vanished stay lost.
    EXPECT_EQ(LookupGraphic(overLong)->lost, 0);
    EXPECT_EQ(LookupGraphic(blank)->lost, 1);
    EXPECT_EQ(LookupGraphic(gone)->lost, 1);  // a file that no longer decodes is not reloaded
}

TEST_F(GraphicsFromImagesTest, FileWithCompanionGivesAnAlphaGraphicThatRemembersItsSource)
{
    // The files are written with '/' but loaded below with '\\', and the load still finds both
    // pic.bmp and its companion pic_a.bmp.
    folder_.Write("Picture/pic.bmp", Bmp(5, 3));
    folder_.Write("Picture/pic_a.bmp", Bmp(5, 3));
    folder_.Write("Picture/plain.bmp", Bmp(5, 3));
    const GraphicHandle withAlpha = LoadImageFileToGraphic("Picture\\pic.bmp", 1, 0, 0);
    const GraphicHandle without = LoadImageFileToGraphic("Picture\\plain.bmp", 1, 0, 0);
    ASSERT_NE(withAlpha, -1);
    ASSERT_NE(without, -1);
    EXPECT_EQ(LookupGraphic(withAlpha)->flags.alphaChannel, 1);
    EXPECT_EQ(LookupGraphic(without)->flags.alphaChannel, 0);
    // The name is kept exactly as the caller gave it.
    EXPECT_STREQ(LookupGraphic(withAlpha)->fileName, "Picture\\pic.bmp");
    EXPECT_EQ(LookupGraphic(withAlpha)->width, 5);
    EXPECT_EQ(LookupGraphic(withAlpha)->height, 3);
}

TEST_F(GraphicsFromImagesTest, FailuresGiveMinusOne)
{
    folder_.Write("Picture/odd.bmp", Bmp(5, 3));
    // The companion is 4 wide and the image 5, and this mismatch alone makes the load fail.
    folder_.Write("Picture/odd_a.bmp", Bmp(4, 3));  // a companion of another size
    folder_.Write("Picture/text.bmp", "no picture in here");
    const int countBefore = GetGraphicCountImpl();
    EXPECT_EQ(LoadImageFileToGraphic("Picture\\odd.bmp", 1, 0, 0), -1);
    EXPECT_EQ(LoadImageFileToGraphic("Picture\\missing.bmp", 1, 0, 0), -1);
    EXPECT_EQ(LoadImageFileToGraphic("Picture\\text.bmp", 1, 0, 0), -1);  // tried as a movie
    // None of the failed loads leaves a graphic behind.
    EXPECT_EQ(GetGraphicCountImpl(), countBefore);
    const std::string image = Bmp(5, 3);
    const std::string otherSize = Bmp(3, 3);
    // The same size rule holds for in-memory images: a 3x3 alpha for a 5x3 image gives -1.
    EXPECT_EQ(CreateGraphicFromMemoryImageImpl(image.data(), image.size(), otherSize.data(), otherSize.size(), 1, 0),
              -1);
    EXPECT_EQ(CreateGraphicFromMemoryImageImpl("junk", 4, nullptr, 0, 1, 0), -1);
}

TEST_F(GraphicsFromImagesTest, BadAlphaImageStillGivesAGraphicWithoutAlpha)
{
    const std::string image = Bmp(6, 4);
    // Starts like a BMP but does not decode.
    const std::string badAlpha = "BM not really a bitmap";
    const GraphicHandle withBad =
        CreateGraphicFromMemoryImageImpl(image.data(), image.size(), badAlpha.data(), badAlpha.size(), 1, 0);
    ASSERT_NE(withBad, -1);
    // An alpha image that fails to decode is dropped rather than failing the whole graphic.
    EXPECT_EQ(LookupGraphic(withBad)->flags.alphaChannel, 0);
    const GraphicHandle withGood =
        CreateGraphicFromMemoryImageImpl(image.data(), image.size(), image.data(), image.size(), 1, 0);
    ASSERT_NE(withGood, -1);
    EXPECT_EQ(LookupGraphic(withGood)->flags.alphaChannel, 1);
    // A graphic made from memory has no source name.
    EXPECT_STREQ(LookupGraphic(withGood)->fileName, "");
}

TEST_F(GraphicsFromImagesTest, MirroredGraphicsHoldTheImageReversed)
{
    const std::string image = Bmp(7, 3);
    const GraphicHandle plain = CreateGraphicFromMemoryImageImpl(image.data(), image.size(), nullptr, 0, 1, 0);
    const GraphicHandle mirrored = CreateGraphicFromMemoryImageImpl(image.data(), image.size(), nullptr, 0, 1, 1);
    folder_.Write("pic.bmp", image);
    const GraphicHandle mirroredFile = LoadImageFileToGraphic("pic.bmp", 1, 1, 0);
    ASSERT_NE(plain, -1);
    ASSERT_NE(mirrored, -1);
    ASSERT_NE(mirroredFile, -1);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            // For a 7-wide image, 6 - x is the mirror column, so column 0 pairs with column 6. The
            // last argument of the memory call and the third of the file call both ask for
            // mirroring.
            EXPECT_EQ(PixelBytes(mirrored, x, y), PixelBytes(plain, 6 - x, y)) << x << "," << y;
            EXPECT_EQ(PixelBytes(mirroredFile, x, y), PixelBytes(plain, 6 - x, y)) << x << "," << y;
        }
    }
}

TEST_F(GraphicsFromImagesTest, MirroringSparesTheCallersImages)
{
    const std::string bytes = Bmp(5, 2);
    GraphImage image{};
    GraphImage alpha{};
    // kAlphaFromMemory makes the second byte buffer the alpha image; here the same BMP serves as
    // its own alpha.
    ASSERT_EQ(LoadImageWithAlphaCompanion(nullptr, bytes.data(), bytes.size(), 1, bytes.data(), bytes.size(),
                                          kAlphaFromMemory, &image, &alpha, 0),
              0);
    // One byte count, pitch times height, is used for both snapshots.
    const std::size_t size = static_cast<std::size_t>(image.pitch) * image.height;
    const std::vector<std::uint8_t> imageBefore(image.pixels, image.pixels + size);
    const std::vector<std::uint8_t> alphaBefore(alpha.pixels, alpha.pixels + size);
    const GraphicHandle plain = CreateGraphicFromGraphImages(&image, &alpha, 1, 0, 0);
    const GraphicHandle mirrored = CreateGraphicFromGraphImages(&image, &alpha, 1, 1, 1);
    ASSERT_NE(plain, -1);
    ASSERT_NE(mirrored, -1);
    // Both creations, plain and mirrored, leave the caller's image and alpha pixels as they were.
    EXPECT_EQ(std::vector<std::uint8_t>(image.pixels, image.pixels + size), imageBefore);
    EXPECT_EQ(std::vector<std::uint8_t>(alpha.pixels, alpha.pixels + size), alphaBefore);
    // With width 5, mirrored column 0 is plain column 4, and mirrored column 4 is plain column 0.
    EXPECT_EQ(PixelBytes(mirrored, 0, 1), PixelBytes(plain, 4, 1));
    EXPECT_EQ(PixelBytes(mirrored, 4, 0), PixelBytes(plain, 0, 0));
    // The test owns the decoded images and frees them itself.
    ReleaseGraphImage(&image);
    ReleaseGraphImage(&alpha);
}

TEST_F(GraphicsFromImagesTest, ArchiveMembersLoadByName)
{
    ArchiveSourceFolder root;
    root.Add("pic.bmp", Bmp(6, 2));
    root.Add("pic_a.bmp", Bmp(6, 2));
    // The archive file is named Picture.data, and with the archive scope active "Picture\\pic.bmp"
    // resolves to its member pic.bmp, companion included.
    folder_.Write("Picture.data", testing_support::PackArchive(root));
    testing_support::ArchiveAwareScope archives;
    const GraphicHandle loaded = LoadImageFileToGraphic("Picture\\pic.bmp", 1, 0, 0);
    ASSERT_NE(loaded, -1);
    EXPECT_EQ(LookupGraphic(loaded)->flags.alphaChannel, 1);
    EXPECT_STREQ(LookupGraphic(loaded)->fileName, "Picture\\pic.bmp");

    const std::int32_t request = TheDrawState().blendImageRequest;
    const GraphicHandle flagged = LoadGraphicFlaggedImpl("Picture\\pic.bmp");
    ASSERT_NE(flagged, -1);
    EXPECT_EQ(LookupGraphic(flagged)->width, 6);
    // The flagged load gives the new graphic a request of 1 while putting the global request back
    // as it was, after a failure as well.
    EXPECT_EQ(LookupGraphic(flagged)->blendImageRequest, 1);
    EXPECT_EQ(TheDrawState().blendImageRequest, request);
    EXPECT_EQ(LoadGraphicFlaggedImpl("Picture\\none.bmp"), -1);
    EXPECT_EQ(TheDrawState().blendImageRequest, request);
}

TEST_F(GraphicsFromImagesTest, RestoreDecodesASharedFileOnceAndReloadsEachRectangle)
{
    folder_.Write("a.bmp", Bmp(8, 4));
    folder_.Write("b.bmp", Bmp(3, 3));
    const GraphicHandle whole = LoadImageFileToGraphic("a.bmp", 1, 0, 0);
    // The part is a rectangle taken from the whole graphic, so both name a.bmp as their source.
    const GraphicHandle part = DeriveGraphicImpl(2, 1, 4, 2, whole);
    const GraphicHandle other = LoadImageFileToGraphic("b.bmp", 1, 0, 0);
    const GraphicHandle mirrored = LoadImageFileToGraphic("b.bmp", 1, 1, 0);
    ASSERT_NE(whole, -1);
    ASSERT_NE(part, -1);
    ASSERT_NE(other, -1);
    ASSERT_NE(mirrored, -1);
    const std::vector<std::uint8_t> wholePixel = PixelBytes(whole, 5, 3);
    const std::vector<std::uint8_t> mirroredPixel = PixelBytes(mirrored, 0, 2);
    // Blanking both graphics makes the restored pixels show that the restore really reloaded them.
    FillGraphic(whole, 0, 0, 0, 0);
    FillGraphic(mirrored, 0, 0, 0, 0);
    ASSERT_NE(PixelBytes(whole, 5, 3), wholePixel);

    RecordDecodes();
    MarkAllGraphicsLost();
    RestoreGraphicsFromFiles();
    // a.bmp once for the graphic and its part, b.bmp once plainly and once mirrored.
    EXPECT_EQ(g_decodes.size(), 3u);
    EXPECT_EQ(PixelBytes(whole, 5, 3), wholePixel);
    EXPECT_EQ(PixelBytes(mirrored, 0, 2), mirroredPixel);
    for (const GraphicHandle handle : {whole, part, other, mirrored}) {
        EXPECT_EQ(LookupGraphic(handle)->lost, 0);
    }
}

TEST_F(GraphicsFromImagesTest, PrimingDrawsLeaveNoGraphicAndTheFrontScreenAsTarget)
{
    ASSERT_TRUE(started_);
    const int countBefore = GetGraphicCountImpl();
    // The priming draws create no lasting graphic and leave the draw target at -4 and blend mode
    // 0.
    PrimeDrawingAndClearScreens();
    EXPECT_EQ(GetGraphicCountImpl(), countBefore);
    EXPECT_EQ(TheDrawState().drawTarget, -4);
    EXPECT_EQ(TheDrawState().blendMode, 0);
}

}  // namespace
