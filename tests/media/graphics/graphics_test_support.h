// The graphics tests' fixture: the graphics system started on the headless output (software
// rendering onto software images), or on a recording draw road that writes every call into a
// trace and can pretend to be a Direct3D display.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/draw_road_choice.h"
#include "media/display/soft/software_display.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/mask_screen.h"
#include "media/image/pixel_format.h"
#include "platform/clock/clock.h"

namespace graphics_test {

struct Recording {
    std::vector<std::string> calls;
    bool direct3D = false;          // answer as a Direct3D display, not in software mode
    int drawTargetDDResult = 0;     // what setDrawTargetDD answers (0: the software back end's)
    std::set<const SurfaceData*> lostOnce;  // surfaces that report lost at their next check
};

inline Recording* g_recording = nullptr;

inline std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Text(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

inline void Note(const std::string& call)
{
    g_recording->calls.push_back(call);
}

inline std::string RectText(const Rect& r)
{
    return Text("(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
}

// The software road with every road the core may take recorded.
inline const DrawRoad& SoftwareRoad()
{
    return *DrawRoadNamed("software");
}

inline const DrawRoad& RecordingRoad()
{
    static const DrawRoad road = [] {
        DrawRoad d = SoftwareRoad();
        d.name = "recording";
        d.isSoftwareRenderMode = [] { return g_recording->direct3D ? 0 : 1; };
        d.isDirect3DActive = [] { return g_recording->direct3D ? 1 : 0; };
        d.setDrawTargetD3D = [](DrawTargetValue n, DrawTargetValue o) {
            Note(Text("setDrawTargetD3D %d %d", n, o));
            return 0;
        };
        d.setDrawTargetDD = [](DrawTargetValue n, DrawTargetValue o) {
            Note(Text("setDrawTargetDD %d %d", n, o));
            const int result = SoftwareRoad().setDrawTargetDD(n, o);
            return g_recording->drawTargetDDResult != 0 ? g_recording->drawTargetDDResult : result;
        };
        d.renderGraphicD3D = [](double x, double y, GraphicRecord*, int t, int i) {
            Note(Text("renderGraphicD3D %g %g %d %d", x, y, t, i));
            return 0;
        };
        d.renderGraphicDD = [](double x, double y, GraphicRecord* g, int t, int i) {
            Note(Text("renderGraphicDD %g %g %d %d", x, y, t, i));
            return SoftwareRoad().renderGraphicDD(x, y, g, t, i);
        };
        d.renderGraphicStretchedD3D = [](double x1, double y1, double x2, double y2, GraphicRecord*, int t, int i) {
            Note(Text("renderGraphicStretchedD3D %g %g %g %g %d %d", x1, y1, x2, y2, t, i));
            return 0;
        };
        // The piece given is written as -1 when there is none, else as its width.
        d.renderStretchedSoft = [](double x1, double y1, double x2, double y2, GraphicRecord* g, int t, int i,
                                   const PieceSource* s) {
            Note(Text("renderStretchedSoft %g %g %g %g %d %d %d", x1, y1, x2, y2, t, i, s != nullptr ? s->width : -1));
            return SoftwareRoad().renderStretchedSoft(x1, y1, x2, y2, g, t, i, s);
        };
        d.renderGraphicDeformedDD = [](const TexturedVertex* v, int count, GraphicRecord*, int, int, int) {
            std::string call = Text("renderGraphicDeformedDD %d", count);
            for (int i = 0; i < count * 3; ++i) call += Text(" %g,%g", v[i].x, v[i].y);
            Note(call);
            return 0;
        };
        d.renderFilledBoxD3D = [](int x1, int y1, int x2, int y2, std::uint32_t c) {
            Note(Text("renderFilledBoxD3D %d %d %d %d %06X", x1, y1, x2, y2, c));
            return 0;
        };
        d.renderFilledBoxSoft = [](int x1, int y1, int x2, int y2, std::uint32_t c) {
            Note(Text("renderFilledBoxSoft %d %d %d %d %06X", x1, y1, x2, y2, c));
            return 0;
        };
        d.renderCircleSoft = [](int x, int y, int r, std::uint32_t, int) {
            Note(Text("renderCircleSoft %d %d %d", x, y, r));
            return 0;
        };
        d.updateDrawDiffuseColour = [] { Note("updateDrawDiffuseColour"); };
        d.beginMaskedDrawForTarget = [](Rect r) {
            Note("beginMasked " + RectText(r));
            return SoftwareRoad().beginMaskedDrawForTarget(r);
        };
        d.endMaskedDrawForTarget = [](Rect r) {
            Note("endMasked " + RectText(r));
            return SoftwareRoad().endMaskedDrawForTarget(r);
        };
        d.updateFrontScreenRect = [](Rect r) { Note("updateFront " + RectText(r)); };
        d.divideImageToTextures = [](GraphicRecord* g) {
            g->pieceCount = 0;
            return 0;
        };
        d.deleteGraphicTextures = [](GraphicRecord*) { return 0; };
        // Surfaces of a non-software display: a token body; a surface in lostOnce reports lost
        // at its next check only.
        d.createSurfaceObject = [](SurfaceData* data) {
            data->surface = data;
            return 0;
        };
        d.releaseSurfaceObject = [](SurfaceData*) {};
        d.restoreLostSurface = [](SurfaceData* data) { return g_recording->lostOnce.erase(data) != 0 ? 1 : 0; };
        return d;
    }();
    return road;
}

// The graphics system on a chosen display, with the log switched off, on a test clock (the
// display's start spaces its mode changes by clock time).
class GraphicsTest : public ::testing::Test {
protected:
    explicit GraphicsTest(bool recording = false) : installedClock_(clock_)
    {
        // No font service, as in a fresh process: a library start earlier in the process leaves
        // FreeType's behind, and the default font it makes would take the first surfaces.
        previousFonts_ = InstalledFontService();
        InstallFontService(nullptr);
        ResetMaskScreen();
        g_recording = &recording_;
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        PinDrawRoad(recording ? &RecordingRoad() : nullptr);
        ResetHeadlessDisplay();
        started_ = StartGraphicsSystem() == 0;
        recording_.calls.clear();
    }
    ~GraphicsTest() override
    {
        EndGraphicsSystem();
        PinDrawRoad(nullptr);
        InstallDisplayOutput(nullptr);
        SetLogFileDisabled(false);
        g_recording = nullptr;
        InstallFontService(previousFonts_);
        ResetMaskScreen();
    }

    // The mask screen's setting as a fresh process has it: a test may leave it reversed.
    static void ResetMaskScreen() { TheMaskScreen().reversed = 0; }

    // A drawable graphic of the given size (a software image in the screen's layout).
    static GraphicHandle Drawable(int width, int height)
    {
        SetDrawableGraphicModeImpl(1);
        const GraphicHandle handle = CreateBlankGraphicImpl(width, height, 1);
        SetDrawableGraphicModeImpl(0);
        return handle;
    }

    static MEMIMG* ImageOf(GraphicHandle handle)
    {
        const GraphicRecord* graphic = LookupGraphic(handle);
        const Surface2D* piece = graphic != nullptr ? LookupSurface2D(graphic->pieces[0]) : nullptr;
        SurfaceData* data = piece != nullptr ? LookupSurfaceData(piece->surfaceData) : nullptr;
        return data != nullptr ? &data->image : nullptr;
    }

    platform::VirtualClock clock_{1000000};
    platform::ScopedClock installedClock_;
    Recording recording_;
    bool started_ = false;
    platform::FontService* previousFonts_ = nullptr;
};

class RecordingGraphicsTest : public GraphicsTest {
protected:
    RecordingGraphicsTest() : GraphicsTest(true) {}
};

// A 24-bit decoded image whose pixels all differ.
struct PatternImage {
    GraphImage image{};
    std::vector<std::uint8_t> bytes;
    PatternImage(int width, int height, int seed)
    {
        BuildRgb24PixelFormat(&image.format);
        image.width = width;
        image.height = height;
        image.pitch = (width * 3 + 3) & ~3;
        bytes.assign(static_cast<std::size_t>(image.pitch) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width * 3; ++x) {
                bytes[static_cast<std::size_t>(y * image.pitch + x)] = static_cast<std::uint8_t>(seed + x * 7 + y * 13);
            }
        }
        image.pixels = bytes.data();
    }
};

}  // namespace graphics_test
