// The draw front ends take their geometry from scripts and their images from loaded files; this
// target draws with them (images, stretched, rotated, boxes, lines, triangles, corners, circles
// and vertex lists) on a small display of each road (software rendering, the DirectDraw
// stand-in in video or system memory, a 5:5:5 screen) with random screen sizes, draw areas,
// blend states, source pieces and geometry (any float bit pattern now and then), through the
// software draw pass where the road asks for it. The back screen must be unchanged outside the
// draw area, and the sanitizers catch any read or write outside the images and surfaces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/soft/draw_paths_dd.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/display/soft/soft_draw_pass.h"
#include "media/display/soft/soft_front_ends.h"
#include "media/display/soft/software_triangles.h"
#include "media/image/pixel_format.h"
#include "media/render/blend_tables.h"
#include "platform/ddraw/ddraw_object.h"

namespace {

// Adds two pickers to the shared input reader. Coordinate returns a full 32-bit word reinterpreted
// as signed when the first byte is below 8 (8 of 256 values); otherwise it returns Byte() % 80 -
// 20, so a byte of 90 gives 10 - 20 = -10. That small range straddles both edges of the screen.
struct Input : fuzz_support::Input {
    std::int32_t Coordinate()
    {
        const std::uint8_t pick = Byte();
        if (pick < 8) return static_cast<std::int32_t>(Word());
        return static_cast<std::int32_t>(Byte() % 80) - 20;
    }
    // Below 12 the next word's raw bits become the float, so NaN, infinities and denormals reach
    // the draws. Otherwise the low 16 bits are read as signed and divided by 512, giving -64.0 up
    // to just under 64.0; 0x0400 = 1024 gives 2.0.
    float Real()
    {
        if (Byte() < 12) {
            const std::uint32_t bits = Word();
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        return static_cast<float>(static_cast<std::int16_t>(Word() & 0xFFFF)) / 512.0f;
    }
};

// The link installed once at startup points into these members, so one instance must sit at a
// fixed address for the whole process.
struct Tables {
    SlotTable<GraphicRecord> graphics{HandleKind::Graphic, 8};
    SlotTable<Surface2D> pieces{HandleKind::Surface2D, 8};
    SlotTable<SurfaceData> data{HandleKind::SurfaceData, 8};
    DrawState state{};
    GraphicsCoreLink link{};
};

// A function-local static keeps that address fixed; every run reuses it after clearing the tables.
Tables& TheTables()
{
    static Tables tables;
    return tables;
}

using platform::ddraw::Surface;

// Each output byte takes one input byte.
void FillBytes(std::uint8_t* bytes, std::size_t count, Input& in)
{
    for (std::size_t i = 0; i < count; ++i) bytes[i] = in.Byte();
}

// The back screen's bytes, row by row, on either road.
std::vector<std::uint8_t> BackBytes()
{
    const DisplayState& display = TheDisplayState();
    std::vector<std::uint8_t> bytes;
    if (display.backSurface != nullptr) {
        const std::int64_t row = std::int64_t{display.backSurface->Width()} * display.backSurface->Format().BytesPerPixel();
        for (int y = 0; y < display.backSurface->Height(); ++y) {
            bytes.insert(bytes.end(), display.backSurface->Row(y), display.backSurface->Row(y) + row);
        }
    } else {
        const MEMIMG& image = display.backImage;
        const std::int64_t row = std::int64_t{image.width} * image.format->bytesPerPixel;
        for (int y = 0; y < image.height; ++y) {
            const std::uint8_t* at = image.pixels + std::int64_t{y} * image.pitch;
            bytes.insert(bytes.end(), at, at + row);
        }
    }
    return bytes;
}

// Pixels inside the half-open area [left,right) by [top,bottom) are skipped; any other changed
// pixel aborts. With width 10 and 2 bytes per pixel, pixel (3,2) starts at (2*10+3)*2 = 46.
void CheckGuardBand(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int width,
                    int height, int bytes, const Rect& area)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) continue;
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * bytes;
            if (std::memcmp(before.data() + at, after.data() + at, static_cast<std::size_t>(bytes)) != 0) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The lambda runs once per process. It builds the blend and mask tables and installs the link
    // to the static tables.
    static const bool ready = [] {
        BuildBlendLookupTables();
        BuildMaskFactorTable(nullptr, 90, 60);
        Tables& t = TheTables();
        t.link.graphics = &t.graphics;
        t.link.surfaces2D = &t.pieces;
        t.link.surfaceData = &t.data;
        t.link.state = &t.state;
        InstallGraphicsCoreLink(&t.link);
        return true;
    }();
    (void)ready;
    Input in{{data, size}};
    Tables& t = TheTables();
    // Clearing drops the previous run's records, so this run's handles are the only ones alive.
    t.graphics.Clear();
    t.pieces.Clear();
    t.data.Clear();

    // The display.
    const int road = in.Small(4);
    const int width = 4 + in.Small(37), height = 4 + in.Small(37);
    // Roads 1 and 2 are always 32-bit and road 3 is always 16-bit. Only road 0 reads a byte to
    // choose, because of short-circuiting, so the input's layout differs by road.
    const int depth = road == 3 || (road == 0 && in.Byte() % 2 == 0) ? 16 : 32;
    ResetDisplayState();
    ResetDrawTargetSelection();
    DisplayState& display = TheDisplayState();
    display.mode.width = width;
    display.mode.height = height;
    display.mode.colourDepth = depth;
    display.mode.formatKind = depth == 32 ? kScreenXrgb8888 : road == 3 ? kScreenRgb555 : kScreenRgb565;
    display.bitBltFaster = in.Byte() % 2;
    // The masks match the format kind: 8:8:8 for 32-bit, 5:5:5 on road 3, and 5:6:5 otherwise.
    if (depth == 32) BuildPixelFormatFromMasksImpl(&display.screenFormat, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    else if (road == 3) BuildPixelFormatFromMasksImpl(&display.screenFormat, 16, 0x7C00, 0x3E0, 0x1F, 0);
    else BuildPixelFormatFromMasksImpl(&display.screenFormat, 16, 0xF800, 0x7E0, 0x1F, 0);
    const std::int32_t layout = depth == 16 ? kLayoutRgb565 : kLayoutXrgb8888;
    // This stays null on road 0. There make is never called, because road 0 always gets a
    // software-image body.
    std::unique_ptr<platform::ddraw::DirectDraw> directDraw;
    // A failed CreateSurface leaves the result null. Only the body surface's fill checks for that.
    auto make = [&](std::uint32_t caps, int w, int h) {
        platform::ddraw::SurfaceDesc desc;
        desc.caps = caps;
        desc.width = w;
        desc.height = h;
        Surface* surface = nullptr;
        directDraw->CreateSurface(desc, &surface);
        return surface;
    };
    // Both flags are set on road 0, and the back image's bytes, pitch padding included, come from
    // the input.
    if (road == 0) {
        display.noDirectDraw = display.softwareRender = 1;
        CreateScreenMemImg(&display.backImage, width, height, layout);
        FillBytes(display.backImage.pixels, static_cast<std::size_t>(display.backImage.pitch) * height, in);
    } else {
        platform::ddraw::CapabilityProfile profile;
        profile.desktopWidth = width;
        profile.desktopHeight = height;
        profile.rgb555Screen = road == 3;
        profile.systemMemoryOnly = road == 2;
        directDraw = platform::ddraw::DirectDraw::Create(profile);
        directDraw->SetDisplayMode(width, height, depth, 0, 0);
        display.directDraw = directDraw.get();
        // The back surface takes the default placement and both work surfaces ask for system
        // memory.
        display.backSurface = make(platform::ddraw::kCapsOffscreenPlain, width, height);
        display.workSurface1 = make(platform::ddraw::kCapsOffscreenPlain | platform::ddraw::kCapsSystemMemory, width, height);
        display.workSurface2 = make(platform::ddraw::kCapsOffscreenPlain | platform::ddraw::kCapsSystemMemory, width, height);
        for (int y = 0; y < height; ++y) FillBytes(display.backSurface->Row(y), static_cast<std::size_t>(display.backSurface->Pitch()), in);
    }

    // One source piece, a software image or a surface, placed somewhere in its surface data.
    SurfaceData* body = nullptr;
    // Add fills in the record pointer and returns the handle that the piece refers to.
    const ObjectHandle bodyHandle = t.data.Add(&body);
    body->width = static_cast<std::uint16_t>(1 + in.Small(30));
    body->height = static_cast<std::uint16_t>(1 + in.Small(30));
    body->transparentColour = in.Word() & 0xFFFFFF;
    // Alpha is on for 52 of the 256 byte values.
    body->flags.alphaChannel = static_cast<std::uint8_t>(in.Byte() % 5 == 0);
    // Road 0 always gets a software image. The other roads get one for 86 of the 256 byte values
    // and a surface otherwise.
    body->softwareImage = road == 0 || in.Byte() % 3 == 0 ? 1 : 0;
    if (body->softwareImage != 0) {
        SetupMemImg(&body->image, body->width, body->height, -1, in.Word(), layout, 0, body->flags.alphaChannel, 0);
        FillBytes(body->image.pixels, static_cast<std::size_t>(body->image.pitch) * body->height, in);
    } else {
        Surface* surface = make(platform::ddraw::kCapsOffscreenPlain, body->width, body->height);
        for (int y = 0; surface != nullptr && y < body->height; ++y) FillBytes(surface->Row(y), static_cast<std::size_t>(surface->Pitch()), in);
        body->surface = surface;
    }
    Surface2D* piece = nullptr;
    const ObjectHandle pieceHandle = t.pieces.Add(&piece);
    // The origin lies inside the body and the size is capped by what remains. For a body width of
    // 10 and x = 7, the width is 1 + Small(3), so the piece ends no later than column 10.
    piece->x = static_cast<std::uint16_t>(in.Small(body->width));
    piece->y = static_cast<std::uint16_t>(in.Small(body->height));
    piece->width = static_cast<std::uint16_t>(1 + in.Small(body->width - piece->x));
    piece->height = static_cast<std::uint16_t>(1 + in.Small(body->height - piece->y));
    piece->surfaceData = bodyHandle;
    // The graphic holds that single piece and takes on its size.
    GraphicRecord* graphic = nullptr;
    t.graphics.Add(&graphic);
    graphic->pieces[0] = pieceHandle;
    graphic->pieceCount = 1;
    graphic->width = piece->width;
    graphic->height = piece->height;

    // The draw state: an area inside the screen, as the graphics core keeps it, and a blend.
    DrawState& state = t.state;
    // The state is rebuilt from defaults each run so nothing carries over from earlier inputs.
    state = DrawState{};
    state.drawTarget = -2;
    state.blendGraphic = -1;
    const int left = in.Small(width), top = in.Small(height);
    // Right is left plus at most width - left, so it never passes the screen edge. It may equal
    // left, giving an empty area in which every pixel is guard band. For width 10 and left 7,
    // right runs from 7 to 10.
    state.drawArea = Rect{left, top, left + in.Small(width - left + 1), top + in.Small(height - top + 1)};
    state.targetWidth = width;
    state.targetHeight = height;
    state.blendMode = in.Small(6);
    state.blendParam = in.Byte();
    // Even bytes give plain white; odd bytes give any 24-bit colour.
    state.brightColour = in.Byte() % 2 == 0 ? 0xFFFFFF : in.Word() & 0xFFFFFF;
    SetDrawTargetDD(-2, -2);

    // The snapshot is taken after all setup, so only the draws below can change the guard band.
    const std::vector<std::uint8_t> before = BackBytes();
    const int draws = 1 + in.Small(5);
    for (int i = 0; i < draws; ++i) {
        const std::int32_t x1 = in.Coordinate(), y1 = in.Coordinate(), x2 = in.Coordinate(), y2 = in.Coordinate();
        const std::uint32_t colour = in.Word();
        // Value 8 has no case of its own and falls through to the default vertex-list draw.
        switch (in.Small(12)) {
        case 0: RenderGraphicAtIntDD(x1, y1, FindPieceSource(pieceHandle), in.Byte() % 2); break;
        case 1: RenderGraphicDD(in.Real(), in.Real(), graphic, in.Byte() % 2, 0); break;
        case 2: {
            const PieceSource piece = FindPieceSource(pieceHandle);
            RenderStretchedSoft(x1, y1, x2, y2, in.Byte() % 2 ? graphic : nullptr, in.Byte() % 2, 1,
                                in.Byte() % 2 ? &piece : nullptr);
            break;
        }
        case 3: RenderRotatedSoft(in.Real(), in.Real(), in.Real(), in.Real(), graphic, in.Byte() % 2, 0); break;
        case 4: RenderFilledBoxSoft(x1, y1, x2, y2, colour); break;
        case 5: RenderLineSoft(x1, y1, x2, y2, colour); break;
        case 6: RenderFrameSoft(x1, y1, x2, y2, colour); break;
        case 7: {
            // The second line starts at (x2, y1). Small(3) picks how many of the two records are
            // passed.
            const SoftLineRecord lines[2] = {{x1, y1, x2, y2, static_cast<std::int32_t>(colour), 0},
                                             {x2, y1, in.Coordinate(), in.Coordinate(), static_cast<std::int32_t>(colour), 0}};
            RenderLinesDD(lines, in.Small(3));
            break;
        }
        case 9: {
            float corners[8];
            // Scaling by 8 widens the ordinary range to about ±512 pixels.
            for (float& c : corners) c = in.Real() * 8;
            RenderCornersSoftF(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], corners[6],
                               corners[7], graphic, in.Byte() % 2);
            break;
        }
        case 10: {
            // Each vertex holds a screen point followed by two more coordinates.
            const SoftTriVertex triangle[3] = {{x1, y1, in.Coordinate(), in.Coordinate()},
                                               {x2, y2, in.Coordinate(), in.Coordinate()},
                                               {in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()}};
            RenderTriangleSoft(triangle, in.Byte() % 2 ? graphic : nullptr, in.Byte() % 2, colour);
            break;
        }
        // Radii up to 32767: the midpoint walk takes a step per row of the radius even where
        // the draw area shows none of them, so a radius near the int limit runs for seconds.
        case 11: RenderCircleSoft(x1, y1, in.Byte() < 8 ? static_cast<std::int16_t>(in.Word()) : in.Small(40) - 2,
                                  colour, in.Byte() % 2); break;
        default: {
            TexturedVertex vertices[6];
            // Positions are scaled by 8 like the corners. Each vertex's other fields are raw
            // picks, with one field fixed at 1.0.
            for (TexturedVertex& v : vertices) v = TexturedVertex{in.Real() * 8, in.Real() * 8, in.Real(), 1.0f, in.Word(), in.Real(), in.Real()};
            RenderGraphicDeformedDD(vertices, in.Small(3), in.Byte() % 2 ? graphic : nullptr, in.Byte() % 2, in.Small(2), 0);
            break;
        }
        }
    }
    const std::vector<std::uint8_t> after = BackBytes();
    // The bytes per pixel follow the depth: 2 for 16-bit and 4 for 32-bit.
    CheckGuardBand(before, after, width, height, depth / 8, state.drawArea);

    ReleaseMemImg(&body->image);
    ReleaseMemImg(&display.backImage);
    // Both resets run before directDraw is destroyed at return, while the surfaces the state
    // points to still exist.
    ResetDrawTargetSelection();
    ResetDisplayState();
    return 0;
}
