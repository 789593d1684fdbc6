// A small display for the draw-road tests: a 64 x 48 screen either in software rendering (the
// screens are software images) or on the DirectDraw stand-in (primary, back and work surfaces
// made here), with the graphics core's tables started over it and graphics made by the core as
// software images or stand-in surfaces. The scene reads back its screens' pixels so a test can
// compare the two roads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "media/display/core/display_state.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_object.h"
#include "tests/media/display/screen_setup.h"

namespace draw_scene {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Road {
    const char* name;
    bool software;              // software rendering: no DirectDraw, screens are software images
    int depth = 32;
    bool rgb555 = false;        // a 16-bit screen in 5:5:5
    bool systemMemory = false;  // every surface in system memory
};

struct SceneGlobals {
    platform::ddraw::DirectDraw* directDraw = nullptr;
    int shownReads = 0;  // calls of the output's frame read-back
};
inline SceneGlobals g_scene;

// The headless output, counting its reads of the shown frame.
inline const DisplayOutput& SceneOutput()
{
    static const DisplayOutput output = [] {
        DisplayOutput o = HeadlessDisplayOutput();
        o.name = "scene";
        o.readShownFrame = [](std::uint8_t* pixels, std::int64_t pitch, int width, int height, int bytes) {
            ++g_scene.shownReads;
            return HeadlessDisplayOutput().readShownFrame(pixels, pitch, width, height, bytes);
        };
        return o;
    }();
    return output;
}

// The display of one road with the graphics core started over it; the back screen is the
// draw target.
class Scene {
public:
    explicit Scene(const Road& road) : road_(road)
    {
        screen_setup::BeginScreen(kWidth, kHeight, road.depth, road.rgb555);
        g_scene = SceneGlobals{};
        if (road.software) {
            screen_setup::MakeSoftwareScreens();
        } else {
            platform::ddraw::CapabilityProfile profile;
            profile.rgb555Screen = road.rgb555;
            profile.systemMemoryOnly = road.systemMemory;
            directDraw_ = screen_setup::MakeStandInScreens(profile, platform::ddraw::kCaps3DDevice);
            g_scene.directDraw = directDraw_.get();
            TheDisplayState().endSceneBefore2D = 1;
        }
        screen_setup::StartCore(SceneOutput(), road.software ? "software" : "directdraw");
        InitGraphicsManager();
        SetDrawTargetImpl(-2);
        ResetCounts();
    }

    ~Scene()
    {
        TermGraphicsManager();
        screen_setup::EndScreen();
        g_scene = SceneGlobals{};
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Software() const { return road_.software; }

    // A graphic of the given size whose pixel (x, y) is colour(x, y) as 0x00RRGGBB, loaded
    // through the core's image transfer.
    GraphicHandle Graphic(int width, int height, const std::function<std::uint32_t(int, int)>& colour) const
    {
        const GraphicHandle handle = CreateBlankGraphicImpl(width, height, 1);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels[static_cast<std::size_t>(y) * width + x] = colour(x, y);
            }
        }
        GraphImage image{};
        image.format = *GetCachedPixelFormat(kFormatXrgb8888, 0, 0);
        image.width = width;
        image.height = height;
        image.pitch = width * 4;
        image.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
        BltImageToGraphic(&image, nullptr, Rect{0, 0, width, height}, 0, 0, nullptr, 0, handle);
        return handle;
    }

    // The screen's pixel as a screen value (32-bit screens: the colour bytes only).
    std::uint32_t Pixel(DrawTargetValue screen, int x, int y) const
    {
        const DisplayState& display = TheDisplayState();
        std::uint32_t value = 0;
        if (road_.software) {
            const MEMIMG& image = screen == -4 ? display.primaryImage : display.backImage;
            value = road_.depth == 16 ? LoadPixel16(MemImgPixelAddress(image, x, y))
                                      : LoadPixel32(MemImgPixelAddress(image, x, y));
        } else {
            value = (screen == -4 ? display.primarySurface : display.backSurface)->PixelAt(x, y);
        }
        return road_.depth == 16 ? value : value & 0xFFFFFF;
    }

    std::vector<std::uint32_t> Pixels(DrawTargetValue screen = -2) const
    {
        std::vector<std::uint32_t> all;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                all.push_back(Pixel(screen, x, y));
            }
        }
        return all;
    }

    // Fills the back screen with a pattern, on either road.
    void PaintBack(const std::function<std::uint32_t(int, int)>& colour) const
    {
        DisplayState& display = TheDisplayState();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t c = colour(x, y);
                const std::uint32_t value = PackColourToPixel(&display.screenFormat, static_cast<std::uint8_t>(c >> 16),
                                                              static_cast<std::uint8_t>(c >> 8),
                                                              static_cast<std::uint8_t>(c), 255);
                if (road_.software) {
                    if (road_.depth == 16) {
                        StorePixel16(MemImgPixelAddress(display.backImage, x, y), value);
                    } else {
                        StorePixel32(MemImgPixelAddress(display.backImage, x, y), value);
                    }
                } else {
                    display.backSurface->SetPixel(x, y, value);
                }
            }
        }
    }

    static platform::ddraw::Surface* SurfaceOf(GraphicHandle handle)
    {
        const GraphicRecord* graphic = LookupGraphic(handle);
        const Surface2D* piece = graphic != nullptr ? LookupSurface2D(graphic->pieces[0]) : nullptr;
        const SurfaceData* data = piece != nullptr ? LookupSurfaceData(piece->surfaceData) : nullptr;
        return data != nullptr ? static_cast<platform::ddraw::Surface*>(data->surface) : nullptr;
    }

    static MEMIMG* ImageOf(GraphicHandle handle)
    {
        const GraphicRecord* graphic = LookupGraphic(handle);
        const Surface2D* piece = graphic != nullptr ? LookupSurface2D(graphic->pieces[0]) : nullptr;
        SurfaceData* data = piece != nullptr ? LookupSurfaceData(piece->surfaceData) : nullptr;
        return data != nullptr && data->softwareImage != 0 ? &data->image : nullptr;
    }

    // Every stand-in surface's counts back to zero.
    void ResetCounts() const
    {
        const DisplayState& display = TheDisplayState();
        for (platform::ddraw::Surface* s : {display.primarySurface, display.backSurface, display.workSurface1,
                                            display.workSurface2}) {
            if (s != nullptr) s->ResetCallCounts();
        }
    }

private:
    Road road_;
    std::unique_ptr<platform::ddraw::DirectDraw> directDraw_;
};

}  // namespace draw_scene
