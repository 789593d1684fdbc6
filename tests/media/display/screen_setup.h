// A display made by hand for the draw-road tests and benchmarks, without a screen-mode change:
// the mode and screen format of one screen size and depth, its screens (software images, or the
// DirectDraw stand-in's surfaces), the output and the graphics core started over them, and all
// of it undone. Used by draw_scene_support.h, two_road_scene.h and the draw-pass benchmark.
#pragma once

#include <cstdint>
#include <memory>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/draw_road_choice.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/display/soft/software_display.h"
#include "media/graphics/graphics_system.h"
#include "media/image/pixel_format.h"
#include "media/render/blend_tables.h"
#include "platform/ddraw/ddraw_object.h"

namespace screen_setup {

// A clean display (the log off; display state, draw target and headless display reset) in the
// mode `width` x `height` x `depth`: 32 bits as X8R8G8B8, 16 as R5G6B5 or, with `rgb555`, R5G5B5.
inline void BeginScreen(int width, int height, int depth, bool rgb555 = false)
{
    SetLogFileDisabled(true);
    ResetDisplayState();
    ResetDrawTargetSelection();
    ResetHeadlessDisplay();
    DisplayState& display = TheDisplayState();
    display.mode.width = width;
    display.mode.height = height;
    display.mode.colourDepth = depth;
    display.mode.requestedDepth = depth;
    if (depth != 16) {
        display.mode.formatKind = kScreenXrgb8888;
        BuildPixelFormatFromMasksImpl(&display.screenFormat, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    } else if (rgb555) {
        display.mode.formatKind = kScreenRgb555;
        BuildPixelFormatFromMasksImpl(&display.screenFormat, 16, 0x7C00, 0x3E0, 0x1F, 0);
    } else {
        display.mode.formatKind = kScreenRgb565;
        BuildPixelFormatFromMasksImpl(&display.screenFormat, 16, 0xF800, 0x7E0, 0x1F, 0);
    }
}

// Software rendering: no DirectDraw, the primary and back screens software images of the mode.
inline void MakeSoftwareScreens()
{
    DisplayState& display = TheDisplayState();
    const std::int32_t layout = display.mode.colourDepth == 16 ? kLayoutRgb565 : kLayoutXrgb8888;
    display.noDirectDraw = 1;
    display.softwareRender = 1;
    CreateScreenMemImg(&display.primaryImage, display.mode.width, display.mode.height, layout);
    CreateScreenMemImg(&display.backImage, display.mode.width, display.mode.height, layout);
}

// The DirectDraw stand-in of `profile` (its desktop the mode's size) set to the mode, with the
// primary and back screens (their caps with `screenCaps` added) and two work surfaces in system
// memory keyed on colour 0. The stand-in must outlive the display's use of it.
inline std::unique_ptr<platform::ddraw::DirectDraw> MakeStandInScreens(platform::ddraw::CapabilityProfile profile,
                                                                       std::uint32_t screenCaps = 0)
{
    DisplayState& display = TheDisplayState();
    profile.desktopWidth = display.mode.width;
    profile.desktopHeight = display.mode.height;
    std::unique_ptr<platform::ddraw::DirectDraw> directDraw = platform::ddraw::DirectDraw::Create(profile);
    directDraw->SetDisplayMode(display.mode.width, display.mode.height, display.mode.colourDepth, 0, 0);
    const auto make = [&](std::uint32_t caps) {
        platform::ddraw::SurfaceDesc desc;
        desc.caps = caps;
        desc.width = display.mode.width;
        desc.height = display.mode.height;
        platform::ddraw::Surface* surface = nullptr;
        directDraw->CreateSurface(desc, &surface);
        return surface;
    };
    display.directDraw = directDraw.get();
    display.primarySurface = make(platform::ddraw::kCapsPrimary | screenCaps);
    display.backSurface = make(platform::ddraw::kCapsOffscreenPlain | screenCaps);
    display.workSurface1 = make(platform::ddraw::kCapsOffscreenPlain | platform::ddraw::kCapsSystemMemory);
    display.workSurface2 = make(platform::ddraw::kCapsOffscreenPlain | platform::ddraw::kCapsSystemMemory);
    display.workSurface1->SetColourKey(0);
    display.workSurface2->SetColourKey(0);
    return directDraw;
}

// Over the screens made: the blend tables, `output` installed and the headless display started
// in the mode, the draw road named `road` pinned and the graphics core installed (its manager is
// the caller's to start).
inline void StartCore(const DisplayOutput& output, const char* road)
{
    const DisplayState& display = TheDisplayState();
    BuildBlendLookupTables();
    InstallDisplayOutput(&output);
    HeadlessDisplayOutput().start(ScreenMode{display.mode.width, display.mode.height, display.mode.colourDepth});
    PinDrawRoad(DrawRoadNamed(road));
    InstallGraphicsCore();
}

// Undoes the rest once the graphics manager has ended: the road let go, no output, the software
// screens released, the display state and headless display reset, the log back on.
inline void EndScreen()
{
    PinDrawRoad(nullptr);
    InstallDisplayOutput(nullptr);
    ResetDrawTargetSelection();
    DisplayState& display = TheDisplayState();
    ReleaseMemImg(&display.primaryImage);
    ReleaseMemImg(&display.backImage);
    ResetDisplayState();
    ResetHeadlessDisplay();
    SetLogFileDisabled(false);
}

}  // namespace screen_setup
