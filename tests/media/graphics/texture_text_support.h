// The texture-cache tests' display: the recording back end answering as a Direct3D display that
// offers the two glyph-cache texture formats, with texture graphics kept as texel planes the
// uploads write into, and image draws that put those texels onto the software screen image as a
// device would (texel colour times the bright colour, blended by the texel's alpha).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "media/display/d3d/direct3d_state.h"
#include "media/display/soft/software_display.h"
#include "media/graphics/font_handles.h"
#include "tests/media/graphics/font_test_support.h"

namespace graphics_test {

// One 16-bit texel per pixel in rows, in the format chosen when the root graphic was made.
struct TexelPlane {
    int width = 0, height = 0;
    PixelFormat format{};
    std::vector<std::uint16_t> texels;
};

// A texture graphic: its plane (shared by derived graphics) and its place in it.
struct FakeTexture {
    // root is the graphic owning the plane; x and y locate this graphic inside it, so a derived
    // graphic reads and writes its parent's texels.
    GraphicHandle root = -1;
    int x = 0, y = 0;
};

// One record per upload: the rectangle read from the source image and where it lands in the
// graphic.
struct Upload {
    GraphicHandle graphic;
    Rect source;
    int x, y;
};

// The draw state at the moment of each image draw, so tests can check what the text road set for
// that glyph.
struct TextureDraw {
    GraphicHandle graphic;
    std::uint32_t bright;
    GraphicHandle blendGraphic;
    int blendMode;
};

// Planes are keyed by root handle only, while textures holds every texture graphic, derived ones
// included.
struct FakeDevice {
    std::map<GraphicHandle, TexelPlane> planes;
    std::map<GraphicHandle, FakeTexture> textures;
    std::vector<Upload> uploads;
    std::vector<TextureDraw> draws;
    std::vector<std::string> calls;
    bool failGraphics = false;
};

// Set by the fixture's constructor and cleared in its destructor; every road callback dereferences
// it, so they work only while a fixture exists.
inline FakeDevice* g_device = nullptr;

inline PixelFormat Format4444()
{
    PixelFormat format{};
    // Four bits per channel with alpha in the top nibble; graphics made with an alpha channel get
    // this format.
    BuildPixelFormatFromMasks(&format, 16, 0x0F00, 0x00F0, 0x000F, 0xF000);
    return format;
}

inline PixelFormat Format1555()
{
    PixelFormat format{};
    // Five bits per colour and a single alpha bit on top; graphics without an alpha channel get
    // this format.
    BuildPixelFormatFromMasks(&format, 16, 0x7C00, 0x03E0, 0x001F, 0x8000);
    return format;
}

// Offers (or withdraws) the two texture formats the glyph cache needs.
inline void OfferTextureFormats(bool offer)
{
    Direct3DState& state = TheDirect3DState();
    // Withdrawing writes default formats into the same two slots, and a font made afterwards keeps
    // the memory cache.
    state.textureFormats[2].format = offer ? Format4444() : PixelFormat{};
    state.textureFormats[4].format = offer ? Format1555() : PixelFormat{};
}

// Scales a channel field to 0..255; a format lacking the channel reads as full. A 4444 alpha
// nibble of 8 gives 8 * 255 / 15 = 136.
inline int Channel(std::uint32_t texel, std::uint32_t mask, int location, int width)
{
    if (width == 0) {
        return 255;
    }
    return static_cast<int>(((texel & mask) >> location) * 255 / ((1u << width) - 1));
}

// One texel onto the screen image: its colour times the bright colour, blended by its alpha.
inline void PutTexel(int dx, int dy, std::uint16_t texel, const PixelFormat& format)
{
    MEMIMG* screen = SoftwareDisplayState().targetImage;
    const Rect& area = TheDrawState().drawArea;
    // Pixels outside the draw area or the screen are dropped, and only 32-bit screens are written.
    if (screen == nullptr || dx < area.left || dy < area.top || dx >= area.right || dy >= area.bottom ||
        dx < 0 || dy < 0 || dx >= screen->width || dy >= screen->height || screen->format->bytesPerPixel != 4) {
        return;
    }
    const int a = Channel(texel, format.maskA, format.locationA, format.widthA);
    const std::uint32_t bright = TheDrawState().brightColour;
    // A white texel under bright colour 0x808080 gives 255 * 128 / 255 = 128 in each channel,
    // matching the 0x808080 the draw tests read back.
    const int source[3] = {Channel(texel, format.maskR, format.locationR, format.widthR) * static_cast<int>((bright >> 16) & 0xFF) / 255,
                           Channel(texel, format.maskG, format.locationG, format.widthG) * static_cast<int>((bright >> 8) & 0xFF) / 255,
                           Channel(texel, format.maskB, format.locationB, format.widthB) * static_cast<int>(bright & 0xFF) / 255};
    std::uint32_t old = 0;
    std::memcpy(&old, MemImgPixelAddress(*screen, dx, dy), 4);
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        const int d = static_cast<int>((old >> shift) & 0xFF);
        // An integer blend: alpha 0 keeps the old pixel exactly, alpha 255 replaces it.
        out |= static_cast<std::uint32_t>((source[c] * a + d * (255 - a)) / 255) << shift;
    }
    std::memcpy(MemImgPixelAddress(*screen, dx, dy), &out, 4);
}

// The texel at (u, v) of a texture graphic, or false outside it.
inline bool TexelAt(const GraphicRecord& graphic, int u, int v, std::uint16_t* texel, const PixelFormat** format)
{
    const auto found = g_device->textures.find(graphic.handle);
    // The bounds check uses the graphic's own size, and the check below uses the shared plane's
    // size, since a derived graphic's offset can push it past the plane.
    if (found == g_device->textures.end() || u < 0 || v < 0 || u >= graphic.width || v >= graphic.height) {
        return false;
    }
    const TexelPlane& plane = g_device->planes[found->second.root];
    const int px = found->second.x + u, py = found->second.y + v;
    if (px >= plane.width || py >= plane.height) {
        return false;
    }
    *texel = plane.texels[static_cast<std::size_t>(py) * plane.width + px];
    *format = &plane.format;
    return true;
}

inline void Drew(const GraphicRecord& graphic)
{
    const DrawState& state = TheDrawState();
    // The bright colour, blend graphic and blend mode are read from the global draw state, not
    // passed in by the caller.
    g_device->draws.push_back(TextureDraw{graphic.handle, state.brightColour, state.blendGraphic, state.blendMode});
}

inline const DrawRoad& TextureRoad()
{
    // Built once on first use; the callbacks capture nothing and reach the device through
    // g_device.
    static const DrawRoad road = [] {
        DrawRoad d = RecordingRoad();
        d.name = "texture recording";
        // Each texture graphic gets a zeroed plane in 4444 or 1555 by its alphaChannel flag, and
        // failGraphics makes creation fail with -1.
        d.divideImageToTextures = [](GraphicRecord* g) {
            if (g_device->failGraphics) {
                return -1;
            }
            TexelPlane& plane = g_device->planes[g->handle];
            plane.width = g->width;
            plane.height = g->height;
            plane.format = g->flags.alphaChannel != 0 ? Format4444() : Format1555();
            plane.texels.assign(static_cast<std::size_t>(g->width) * g->height, 0);
            g_device->textures[g->handle] = FakeTexture{g->handle, 0, 0};
            g->pieceCount = 0;
            return 0;
        };
        // The child shares the parent's root and adds its offset, which is how the edge graphic
        // writes into the right half of the cache plane.
        d.deriveSurface3DData = [](GraphicRecord* g, int x, int y, int, int, GraphicRecord* parent) {
            const FakeTexture& from = g_device->textures[parent->handle];
            g_device->textures[g->handle] = FakeTexture{from.root, from.x + x, from.y + y};
            g->pieceCount = 0;
            return 0;
        };
        d.deleteGraphicTextures = [](GraphicRecord* g) {
            g_device->planes.erase(g->handle);
            g_device->textures.erase(g->handle);
            return 0;
        };
        d.fillGraphicTextures = [](GraphicRecord* g, int r, int gr, int b, int a) {
            g_device->calls.push_back(Text("fill %d %d %d %d", r, gr, b, a));
            // The fill always covers the whole root plane, even when called on a derived graphic.
            TexelPlane& plane = g_device->planes[g_device->textures[g->handle].root];
            const std::uint32_t value = PackColourToPixel(&plane.format, static_cast<std::uint8_t>(r),
                                                          static_cast<std::uint8_t>(gr), static_cast<std::uint8_t>(b),
                                                          static_cast<std::uint8_t>(a));
            std::fill(plane.texels.begin(), plane.texels.end(), static_cast<std::uint16_t>(value));
            return 0;
        };
        d.bltImageToGraphicTextures = [](const GraphImage* image, const GraphImage*, const Rect& source, int x, int y,
                                         GraphicRecord* g) {
            g_device->uploads.push_back(Upload{g->handle, source, x, y});
            const FakeTexture& texture = g_device->textures[g->handle];
            TexelPlane& plane = g_device->planes[texture.root];
            // Copies 2-byte source pixels row by row using the image pitch, skipping any that fall
            // outside the plane.
            for (int sy = source.top; sy < source.bottom; ++sy) {
                for (int sx = source.left; sx < source.right; ++sx) {
                    const int px = texture.x + x + sx - source.left, py = texture.y + y + sy - source.top;
                    if (px < 0 || py < 0 || px >= plane.width || py >= plane.height) {
                        continue;
                    }
                    std::uint16_t texel = 0;
                    std::memcpy(&texel, image->pixels + static_cast<std::size_t>(sy) * image->pitch + sx * 2, 2);
                    plane.texels[static_cast<std::size_t>(py) * plane.width + px] = texel;
                }
            }
            return 0;
        };
        // An unscaled draw puts texel (u, v) at the truncated x + u, y + v.
        d.renderGraphicD3D = [](double x, double y, GraphicRecord* g, int, int) {
            Drew(*g);
            for (int v = 0; v < g->height; ++v) {
                for (int u = 0; u < g->width; ++u) {
                    std::uint16_t texel = 0;
                    const PixelFormat* format = nullptr;
                    if (TexelAt(*g, u, v, &texel, &format)) {
                        PutTexel(static_cast<int>(x) + u, static_cast<int>(y) + v, texel, *format);
                    }
                }
            }
            return 0;
        };
        // Nearest texel at each covered pixel's centre.
        d.renderGraphicStretchedD3D = [](double x1, double y1, double x2, double y2, GraphicRecord* g, int, int) {
            Drew(*g);
            for (int dy = static_cast<int>(std::min(y1, y2)); dy < static_cast<int>(std::max(y1, y2)); ++dy) {
                for (int dx = static_cast<int>(std::min(x1, x2)); dx < static_cast<int>(std::max(x1, x2)); ++dx) {
                    // Worked case: x1 100, x2 112 and width 6 give u = (dx + 0.5 - 100) * 0.5, so
                    // pixels 100 and 101 read texel 0, and each texel covers two pixels.
                    const int u = static_cast<int>(std::floor((dx + 0.5 - x1) * g->width / (x2 - x1)));
                    const int v = static_cast<int>(std::floor((dy + 0.5 - y1) * g->height / (y2 - y1)));
                    std::uint16_t texel = 0;
                    const PixelFormat* format = nullptr;
                    if (TexelAt(*g, u, v, &texel, &format)) {
                        PutTexel(dx, dy, texel, *format);
                    }
                }
            }
            return 0;
        };
        // Corners top-left, top-right, bottom-left, bottom-right; pixel centres sit at +0.5.
        d.renderGraphicQuadD3D = [](const float c[8], GraphicRecord* g, int) {
            Drew(*g);
            // a and b are the per-texel steps along the top edge and down the left edge; the
            // bottom-right corner is not read, so the quad is treated as a parallelogram.
            const double ax = (c[2] - c[0]) / g->width, ay = (c[3] - c[1]) / g->width;
            const double bx = (c[4] - c[0]) / g->height, by = (c[5] - c[1]) / g->height;
            const double det = ax * by - ay * bx;
            const Rect& area = TheDrawState().drawArea;
            // Every pixel of the draw area is mapped back through the inverse of the 2 x 2 step
            // matrix, and only those landing inside the graphic are drawn.
            for (int dy = area.top; dy < area.bottom; ++dy) {
                for (int dx = area.left; dx < area.right; ++dx) {
                    const double px = dx + 0.5 - (c[0] + 0.5), py = dy + 0.5 - (c[1] + 0.5);
                    const double u = (px * by - py * bx) / det, v = (ax * py - ay * px) / det;
                    std::uint16_t texel = 0;
                    const PixelFormat* format = nullptr;
                    if (u >= 0 && v >= 0 &&
                        TexelAt(*g, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)), &texel, &format)) {
                        PutTexel(dx, dy, texel, *format);
                    }
                }
            }
            return 0;
        };
        // Boxes are only logged, with their colour, bright colour and blend mode; nothing reaches
        // the screen image.
        d.renderFilledBoxD3D = [](int x1, int y1, int x2, int y2, std::uint32_t colour) {
            g_device->calls.push_back(Text("box %d %d %d %d %06X bright %06X mode %d", x1, y1, x2, y2, colour & 0xFFFFFF,
                                           TheDrawState().brightColour, TheDrawState().blendMode));
            return 0;
        };
        return d;
    }();
    return road;
}

// The graphics system on the texture recording display with the synthetic font service; it
// starts in software mode, and Direct3D comes on with `Direct3D(true)`.
class TextureTextTest : public ::testing::Test {
protected:
    // The recording, the device, the font service and the pinned texture road are in place before
    // StartGraphicsSystem; started_ keeps whether it returned 0, which every test asserts first.
    TextureTextTest() : installedClock_(clock_)
    {
        g_recording = &recording_;
        g_device = &device_;
        previous_ = InstalledFontService();
        InstallFontService(&service_);
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        PinDrawRoad(&TextureRoad());
        ResetHeadlessDisplay();
        started_ = StartGraphicsSystem() == 0;
        OfferTextureFormats(true);
    }
    // Undoes the constructor's installs and restores the previous font service before clearing the
    // globals.
    ~TextureTextTest() override
    {
        EndGraphicsSystem();
        PinDrawRoad(nullptr);
        InstallDisplayOutput(nullptr);
        ResetDirect3DState();
        SetLogFileDisabled(false);
        InstallFontService(previous_);
        g_device = nullptr;
        g_recording = nullptr;
    }

    // Changes only the recording's flag; a font picks its cache when it is created, so tests
    // toggle this before calling Make.
    void Direct3D(bool on) { recording_.direct3D = on; }

    FontHandle Make(int size, int type, int edge)
    {
        return CreateFontToHandleImpl(nullptr, size, -1, type, -1, edge, 0, -1, -1);
    }

    // Indexes planes by handle directly, so it reads only a root graphic such as cacheGraphic,
    // with x and y in plane coordinates.
    static std::uint16_t PlaneTexel(GraphicHandle graphic, int x, int y)
    {
        const TexelPlane& plane = g_device->planes[graphic];
        return plane.texels[static_cast<std::size_t>(y) * plane.width + x];
    }

    // A virtual clock, installed for the fixture's lifetime through installedClock_.
    platform::VirtualClock clock_{1000000};
    platform::ScopedClock installedClock_;
    Recording recording_;
    FakeDevice device_;
    SyntheticFontService service_;
    platform::FontService* previous_ = nullptr;
    bool started_ = false;
};

}  // namespace graphics_test
