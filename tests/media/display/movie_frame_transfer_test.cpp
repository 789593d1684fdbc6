// The movie frame transfer into a graphic's 2D surface: the software image written in place
// (row copies for the same layout, the converter for 24-bit frames, the movie's own write when
// the whole frame fits), the DirectDraw stand-in's surface locked for the copy, and the log line
// when it cannot be locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "media/core/log.h"
#include "media/display/soft/movie_frame_transfer.h"
#include "media/display/soft/software_display.h"
#include "media/graphics/graphic_tables.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/text/sjis_text.h"
#include "tests/media/core/log_fixture.h"
#include "tests/media/graphics/graphics_test_support.h"

namespace {

// Builds small test frames in two pixel layouts, hands them to MovieFrameToSurface, then reads the
// graphic's pixels back as 32-bit words and compares their low 24 bits with Expected. The first
// test writes into the graphic's software image from a frame in the graphic's own layout and from
// a 24-bit one, and checks that a null graphic is refused. The second puts a CountingSource behind
// the view to show when the movie writes the whole frame itself and when it is asked for its frame
// image. The third swaps a DirectDraw surface in as the body and holds its lock to force the
// failure path.
constexpr int kSide = 4;

// A frame of kSide x kSide in `format` whose pixel (x, y) has red x * 50, green y * 60, blue 7.
struct Frame {
    explicit Frame(const PixelFormat& format)
    {
        image.format = format;
        image.width = kSide;
        image.height = kSide;
        // Row bytes are rounded up to a multiple of 4; with kSide 4, 3-byte pixels give 12 and
        // 4-byte pixels give 16, so neither layout is padded here.
        image.pitch = (format.bytesPerPixel * kSide + 3) & ~3;
        bytes.assign(static_cast<std::size_t>(image.pitch * kSide), 0);
        image.pixels = bytes.data();
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // With kSide 4, red reaches 150 and green 180 at most, so both fit in a byte.
                const std::uint32_t value = PackColourToPixel(&format, static_cast<std::uint8_t>(x * 50),
                                                              static_cast<std::uint8_t>(y * 60), 7, 255);
                // Stores the packed value low byte first, taking only as many bytes as the
                // layout's pixel has.
                for (int b = 0; b < format.bytesPerPixel; ++b) {
                    bytes[static_cast<std::size_t>(y * image.pitch + x * format.bytesPerPixel + b)] =
                        static_cast<std::uint8_t>(value >> (8 * b));
                }
            }
        }
    }
    // The view covers the whole kSide square from the origin; the tests pass kind 0 for a frame in
    // the graphic's layout and kind 2 for the 24-bit one.
    MovieFrameView View(int kind) const { return MovieFrameView{&image, kind, 0, 0, kSide, kSide, 32}; }
    std::vector<std::uint8_t> bytes;
    GraphImage image{};
};

// The 0x00RRGGBB value every check expects; for example, (3, 2) gives 150 << 16 | 120 << 8 | 7 =
// 0x967807.
std::uint32_t Expected(int x, int y)
{
    return static_cast<std::uint32_t>(x * 50) << 16 | static_cast<std::uint32_t>(y * 60) << 8 | 7;
}

class MovieFrameTransferTest : public graphics_test::GraphicsTest {};

TEST_F(MovieFrameTransferTest, WritesTheSoftwareImageFromEitherLayout)
{
    const GraphicHandle handle = CreateGraphic(kSide, kSide, 0, 0, 0);
    ASSERT_NE(handle, -1);
    MEMIMG* image = ImageOf(handle);
    // The checks read four bytes per pixel, so the graphic has to be 32-bit.
    ASSERT_EQ(image->format->depth, 32);
    PixelFormat rgb24{};
    BuildRgb24PixelFormat(&rgb24);
    // frames[0] takes the same-layout row copies and frames[1] goes through the 24-bit converter;
    // kinds[] pairs each frame with its kind.
    const Frame frames[] = {Frame(*image->format), Frame(rgb24)};
    const int kinds[] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        // Clearing to 0 before each pass stops pixels left by the first frame from passing the
        // second frame's checks.
        FillMemImgRect(image, nullptr, 0);
        ASSERT_EQ(MovieFrameToSurface(frames[i].View(kinds[i]), LookupGraphic(handle)), 0);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(image->pixels + y * image->pitch + x * 4);
                EXPECT_EQ(pixel & 0xFFFFFF, Expected(x, y)) << i << " " << x << "," << y;
            }
        }
    }
    // A null graphic gives -1.
    EXPECT_EQ(MovieFrameToSurface(frames[0].View(0), nullptr), -1);
}

// A movie behind the frame that counts how its pixels were asked for: written whole into the
// destination, or handed over in the frame image.
class CountingSource final : public MovieFrameSource {
public:
    // The result that WriteFrame returns is set here, so false stands for a movie that cannot give
    // its frame.
    explicit CountingSource(const Frame& frame, bool writes = true) : frame_(frame), writes_(writes) {}
    bool WriteFrame(std::uint8_t* to, std::int64_t pitch) override
    {
        ++written;
        const GraphImage& image = frame_.image;
        // The rows are copied at the destination's pitch even when false is returned. This is why
        // the failing case still finds Expected pixels in the graphic.
        for (int y = 0; y < image.height; ++y) {
            std::copy_n(image.pixels + y * image.pitch, image.width * image.format.bytesPerPixel, to + y * pitch);
        }
        return writes_;
    }
    const GraphImage* FrameImage() override
    {
        ++lent;
        return &frame_.image;
    }
    int written = 0;
    int lent = 0;

private:
    // Held by reference, so the Frame must outlive the source.
    const Frame& frame_;
    bool writes_;
};

TEST_F(MovieFrameTransferTest, TheWholeFrameInTheSameLayoutIsWrittenInPlaceAnyOtherIsLent)
{
    PixelFormat rgb24{};
    BuildRgb24PixelFormat(&rgb24);
    struct Case {
        const char* what;
        int graphicSide;
        bool sameLayout;
        bool writes;  // the source's WriteFrame result
        int written;
        int lent;
        int result;
    };
    // Only the whole frame in the same layout is written by the movie. A graphic of side 3 and a
    // 24-bit frame both make the transfer ask for the frame image instead.
    const Case cases[] = {
        {"whole frame, same layout", kSide, true, true, 1, 0, 0},
        {"a graphic smaller than the frame", kSide - 1, true, true, 0, 1, 0},
        {"a 24-bit frame through the converter", kSide, false, true, 0, 1, 0},
        {"a frame the movie cannot give", kSide, true, false, 1, 0, -1},
    };
    for (const Case& c : cases) {
        const GraphicHandle handle = CreateGraphic(c.graphicSide, c.graphicSide, 0, 0, 0);
        ASSERT_NE(handle, -1) << c.what;
        MEMIMG* image = ImageOf(handle);
        FillMemImgRect(image, nullptr, 0);
        const Frame frame(c.sameLayout ? *image->format : rgb24);
        // The view's own frame image carries the layout only: its pixels must not be read.
        GraphImage layoutOnly = frame.image;
        // With the pixels nulled, any pixel that reaches the graphic has to come through the
        // source.
        layoutOnly.pixels = nullptr;
        CountingSource source(frame, c.writes);
        MovieFrameView view = frame.View(c.sameLayout ? 0 : 2);
        view.frame = &layoutOnly;
        view.source = &source;
        EXPECT_EQ(MovieFrameToSurface(view, LookupGraphic(handle)), c.result) << c.what;
        EXPECT_EQ(source.written, c.written) << c.what;
        EXPECT_EQ(source.lent, c.lent) << c.what;
        // Only the graphic's own square is checked, so side 3 leaves out the frame's last row and
        // column.
        for (int y = 0; y < c.graphicSide; ++y) {
            for (int x = 0; x < c.graphicSide; ++x) {
                const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(image->pixels + y * image->pitch + x * 4);
                EXPECT_EQ(pixel & 0xFFFFFF, Expected(x, y)) << c.what << " " << x << "," << y;
            }
        }
        // Each case deletes its graphic before the next one creates another.
        DeleteGraphicImpl(handle, 0);
    }
}

class MovieFrameSurfaceTest : public LogFixture {};

TEST_F(MovieFrameSurfaceTest, LocksTheStandInSurfaceAndLogsWhenItCannot)
{
    // The headless output is installed before StartGraphicsSystem brings the graphics system up.
    InstallDisplayOutput(&HeadlessDisplayOutput());
    ASSERT_EQ(StartGraphicsSystem(), 0);
    const GraphicHandle handle = CreateGraphic(kSide, kSide, 0, 0, 0);
    ASSERT_NE(handle, -1);
    GraphicRecord* graphic = LookupGraphic(handle);
    // The surface data of the graphic's first piece is the destination the transfer writes to.
    SurfaceData* data = LookupSurfaceData(LookupSurface2D(graphic->pieces[0])->surfaceData);
    auto directDraw = platform::ddraw::DirectDraw::Create(platform::ddraw::CapabilityProfile{});
    platform::ddraw::SurfaceDesc desc;
    desc.caps = platform::ddraw::kCapsOffscreenPlain | platform::ddraw::kCapsSystemMemory;
    desc.width = kSide;
    desc.height = kSide;
    desc.hasFormat = true;
    desc.format = platform::ddraw::kFormatX8R8G8B8;
    platform::ddraw::Surface* surface = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(desc, &surface), platform::ddraw::DD_OK);

    // The body is a DirectDraw surface on a display that does not draw in software.
    SoftwareDisplay& display = SoftwareDisplayState();
    const int softwareRender = display.softwareRender;
    // softwareRender 0 and softwareImage 0 send the transfer to data->surface instead of the
    // software image. The old value is saved above and restored at the end.
    display.softwareRender = 0;
    data->softwareImage = 0;
    data->surface = surface;
    const Frame frame(*GetCachedPixelFormat(kFormatXrgb8888, 0, 0));
    EXPECT_EQ(MovieFrameToSurface(frame.View(0), graphic), 0);
    // Pixel (3, 2) is read back from the DirectDraw surface and should be 0x967807 in its low 24
    // bits.
    EXPECT_EQ(surface->PixelAt(3, 2) & 0xFFFFFF, Expected(3, 2));

    platform::ddraw::LockedRect held;
    // While this lock is held, the transfer's own lock on the surface fails, so it returns -1 and
    // writes the log line.
    ASSERT_EQ(surface->Lock(nullptr, &held), platform::ddraw::DD_OK);
    EXPECT_EQ(MovieFrameToSurface(frame.View(0), graphic), -1);
    surface->Unlock();
    // Looks for the lock-failure text, given through SJIS_TEXT, in the bytes captured by the log
    // fixture.
    EXPECT_NE(LogBytes().find(SJIS_TEXT("ムービーグラフィック転送先サーフェスのロックに失敗しました")), std::string::npos);

    // Puts back every display and surface-data field changed above before the graphics system
    // ends.
    data->surface = nullptr;
    data->softwareImage = 1;
    display.softwareRender = softwareRender;
    EndGraphicsSystem();
}

}  // namespace
