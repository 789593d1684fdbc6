// Boxes, lines, outlines and circles on the Direct3D device.
#include "media/display/d3d/primitives_3d.h"

#include <algorithm>
#include <vector>

#include "media/core/log.h"
#include "media/core/tracked_memory.h"
#include "media/display/core/draw_road_table.h"
#include "media/display/core/screen_colours.h"
#include "media/display/d3d/device_state_3d.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/text/sjis_text.h"

namespace gl = platform::gl3d;

namespace {

// Draws filled boxes, lines, box outlines and circles as untextured colour vertices. When 3D
// drawing is suspended, each one hands its arguments to the software function of the active draw
// road, or returns -1 if that function is missing. Boxes, lines and outlines call Begin, which
// begins the scene, drops the texture, prepares untextured states and reserves batch room, then
// Finish, which commits and ends the scene on the front screen. The circle flushes the batch first
// and then sends its points or spans straight to the device with DrawPrimitive.
bool Suspended()
{
    return TheDirect3DState().drawingSuspended != 0;
}

// The vertex colour: the diffuse colour's alpha, its colour channels scaled by the colour's.
std::uint32_t VertexColour(std::uint32_t colour)
{
    int r = 0;
    int g = 0;
    int b = 0;
    GetColourComponents(colour, &r, &g, &b);
    const std::uint32_t d = TheDirect3DState().diffuseColour;
    // Example: diffuse 0x80FF8040 with a colour of r 255, g 128, b 0 gives red 255, green
    // 128*128/255 = 64, blue 0, so the result is 0x80FF4000.
    const std::uint32_t red = ((d >> 16) & 0xFF) * static_cast<std::uint32_t>(r) / 255;
    const std::uint32_t green = ((d >> 8) & 0xFF) * static_cast<std::uint32_t>(g) / 255;
    const std::uint32_t blue = (d & 0xFF) * static_cast<std::uint32_t>(b) / 255;
    return (d & 0xFF000000u) | red << 16 | green << 8 | blue;
}

// Drops the stage texture so the next states are untextured.
void DropTexture(Device3DState& record, int id)
{
    // Same as the draw target's texture drop: forceApply re-marks the texture even when none is
    // bound.
    if (record.texture != nullptr || record.forceApply != 0) {
        FlushVertexBatch(id);
        record.textureDirty = 1;
        if (record.texture != nullptr) {
            record.blendStatesDirty = 1;
        }
        record.texture = nullptr;
    }
}

std::uint32_t ZFlag()
{
    return DrawStateFor3D().zWrite != 0 ? kDraw3DUseZ : 0u;
}

// Common steps 1 to 5: room for `count` colour vertices of `type`, or null.
ColourVertex* Begin(std::uint32_t type, std::uint32_t count)
{
    Direct3DState& state = TheDirect3DState();
    Device3DState* record = CurrentDevice3D();
    // A null return means nothing is drawn; every caller then returns 0.
    if (record == nullptr || record->device == nullptr) {
        return nullptr;
    }
    BeginSceneIfNeeded();
    DropTexture(*record, state.currentDevice);
    // A null piece prepares the untextured states, with the Z flag taken from the draw state.
    PrepareDrawStates3D(nullptr, ZFlag());
    if (record->blendStatesDirty != 0 || record->textureDirty != 0) {
        ApplyDirtyStates3D(state.currentDevice);
    }
    // Checked after the dirty states are applied; any other vertex kind gives null.
    if (record->vertexKind != kColourVertexKind) {
        return nullptr;
    }
    return static_cast<ColourVertex*>(ReserveVertices3D(type, count));
}

int Finish(std::uint32_t count)
{
    CommitVertices3D(count);
    const Direct3DState& state = TheDirect3DState();
    if (state.frontScreenTarget != 0) {
        EndDeviceScene3D(state.currentDevice);
    }
    return 0;
}

void Put(ColourVertex& v, float x, float y, std::uint32_t colour, bool withColour)
{
    v.x = x;
    v.y = y;
    v.z = TheDirect3DState().drawZ;
    // Leaving diffuse unset is only for vertices that do not lead a triangle; box triangles 0,1,2
    // and 3,4,5 get their colour from vertices 0 and 3.
    if (withColour) {
        v.diffuse = colour;
    }
}

float ClientLeft()
{
    return static_cast<float>(DrawStateFor3D().windowClientRect.left);
}

float ClientTop()
{
    return static_cast<float>(DrawStateFor3D().windowClientRect.top);
}

}  // namespace

int RenderFilledBoxD3D(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    if (TheDirect3DState().direct3D == nullptr) {
        return -1;
    }
    if (Suspended()) {
        const auto soft = ActiveDrawRoad().renderFilledBoxSoft;
        return soft != nullptr ? soft(x1, y1, x2, y2, colour) : -1;
    }
    const Rect& area = DrawStateFor3D().drawArea;
    // The box is sorted and clipped to the draw area: x1 50, x2 10 and an area of 0..40 give left
    // 10, right 40.
    const int left = std::max(std::min(x1, x2), area.left);
    const int right = std::min(std::max(x1, x2), area.right);
    const int top = std::max(std::min(y1, y2), area.top);
    const int bottom = std::min(std::max(y1, y2), area.bottom);
    // A box with nothing left after clipping returns 0 without starting a scene.
    if (left >= right || top >= bottom) {
        return 0;
    }
    ColourVertex* v = Begin(gl::kPrimTriangleList, 6);
    if (v == nullptr) {
        return 0;
    }
    const std::uint32_t c = VertexColour(colour);
    const float l = static_cast<float>(left) + ClientLeft();
    const float r = static_cast<float>(right) + ClientLeft();
    const float t = static_cast<float>(top) + ClientTop();
    const float b = static_cast<float>(bottom) + ClientTop();
    Put(v[0], l, t, c, true);
    Put(v[1], r, t, c, false);
    Put(v[2], l, b, c, false);
    Put(v[3], r, b, c, true);
    Put(v[4], l, b, c, false);
    Put(v[5], r, t, c, false);
    return Finish(6);
}

int RenderLineD3D(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    if (TheDirect3DState().direct3D == nullptr) {
        return -1;
    }
    if (Suspended()) {
        const auto soft = ActiveDrawRoad().renderLineSoft;
        return soft != nullptr ? soft(x1, y1, x2, y2, colour) : -1;
    }
    // A zero-length line returns 0 and draws nothing.
    if (x1 == x2 && y1 == y2) {
        return 0;
    }
    ColourVertex* v = Begin(gl::kPrimLineList, 2);
    if (v == nullptr) {
        return 0;
    }
    const std::uint32_t c = VertexColour(colour);
    float ex = static_cast<float>(x2) + ClientLeft();
    float ey = static_cast<float>(y2) + ClientTop();
    // Axis-aligned lines end a tenth short, so their last pixel is not drawn.
    if (x1 == x2) {
        // Example: from y 0 down to y 10 the end becomes 9.9. Diagonal lines keep their full end
        // point.
        ey += y2 > y1 ? -0.1f : 0.1f;
    } else if (y1 == y2) {
        ex += x2 > x1 ? -0.1f : 0.1f;
    }
    Put(v[0], static_cast<float>(x1) + ClientLeft(), static_cast<float>(y1) + ClientTop(), c, true);
    Put(v[1], ex, ey, c, true);
    return Finish(2);
}

int RenderBoxOutlineD3D(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    if (TheDirect3DState().direct3D == nullptr) {
        return -1;
    }
    if (Suspended()) {
        const auto soft = ActiveDrawRoad().renderFrameSoft;
        return soft != nullptr ? soft(x1, y1, x2, y2, colour) : -1;
    }
    if (x1 > x2 || y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    ColourVertex* v = Begin(gl::kPrimLineList, 8);
    if (v == nullptr) {
        return 0;
    }
    const std::uint32_t c = VertexColour(colour);
    const float l = static_cast<float>(x1) + ClientLeft();
    const float t = static_cast<float>(y1) + ClientTop();
    // r and b are the last column and row inside the exclusive corner x2,y2.
    const float r = static_cast<float>(x2) + ClientLeft() - 1;
    const float b = static_cast<float>(y2) + ClientTop() - 1;
    // The four segments are top, right, bottom and left. Short ends of 0.1 and the bottom's extra
    // 0.9 reach each corner pixel once: with x1 0 and x2 10 the top runs from 0 to 8.9.
    const float points[8][2] = {{l, t},        {r - 0.1f, t}, {r, t},     {r, b - 0.1f},
                                {l, b},        {r + 0.9f, b}, {l, t + 1}, {l, b - 0.1f}};
    for (int i = 0; i < 8; ++i) {
        Put(v[i], points[i][0], points[i][1], c, true);
    }
    return Finish(8);
}

int G_D3D_DrawCircle(int x, int y, int radius, std::uint32_t colour, int fill)
{
    Direct3DState& state = TheDirect3DState();
    // The batch is flushed before any return, so earlier draws reach the device before the
    // circle's direct calls.
    FlushCurrentVertexBatch();
    if (state.direct3D == nullptr) {
        return -1;
    }
    if (Suspended()) {
        const auto soft = ActiveDrawRoad().renderCircleSoft;
        return soft != nullptr ? soft(x, y, radius, colour, fill) : -1;
    }
    Device3DState* record = CurrentDevice3D();
    if (record == nullptr || record->device == nullptr) {
        return -1;
    }
    BeginSceneIfNeeded();
    DropTexture(*record, state.currentDevice);
    PrepareDrawStates3D(nullptr, ZFlag());
    const DrawState& draw = DrawStateFor3D();
    // Centre and area edges are held in 64 bits, so adding the client offset cannot overflow.
    const std::int64_t cx = static_cast<std::int64_t>(x) + draw.windowClientRect.left;
    const std::int64_t cy = static_cast<std::int64_t>(y) + draw.windowClientRect.top;
    const std::int64_t left = static_cast<std::int64_t>(draw.drawArea.left) + draw.windowClientRect.left;
    const std::int64_t top = static_cast<std::int64_t>(draw.drawArea.top) + draw.windowClientRect.top;
    const std::int64_t right1 = static_cast<std::int64_t>(draw.drawArea.right) - 1 + draw.windowClientRect.left;
    const std::int64_t bottom1 = static_cast<std::int64_t>(draw.drawArea.bottom) - 1 + draw.windowClientRect.top;
    const std::uint32_t c = VertexColour(colour);
    // Each point buffer holds z, an rhw of 1.0 and the colour; only x and y change per point, and
    // the buffer is drawn whenever it fills.
    ColourVertex points[40];
    for (ColourVertex& v : points) {
        v = ColourVertex{0, 0, state.drawZ, 1.0f, c};
    }
    gl::Device* device = record->device;
    // The midpoint sums in 64 bits: a large radius cannot overflow them.
    std::int64_t a = 0;
    std::int64_t b = radius;
    std::int64_t d = 3 - 2 * static_cast<std::int64_t>(radius);
    // A midpoint step: b shrinks when d is non-negative, and a always grows, until a passes b.
    auto advance = [&] {
        if (d >= 0) {
            --b;
            d -= 4 * b;
        }
        ++a;
        d += 4 * a + 2;
    };
    if (fill == 0) {
        int count = 0;
        auto point = [&](std::int64_t px, std::int64_t py) {
            // Points outside the draw area, in window coordinates, are skipped without using a
            // slot.
            if (px < left || px > right1 || py < top || py > bottom1) {
                return;
            }
            points[count].x = static_cast<float>(px);
            points[count].y = static_cast<float>(py);
            if (++count == 40) {
                device->DrawPrimitive(gl::kPrimPointList, gl::kFvfColourVertex, points, 40, 0);
                count = 0;
            }
        };
        // The four axis points are plotted once, then each step plots the eight octant points.
        point(cx - radius, cy);
        point(cx + radius, cy);
        point(cx, cy + radius);
        point(cx, cy - radius);
        advance();
        while (a <= b) {
            point(cx - b, cy + a);
            point(cx + b, cy + a);
            point(cx + a, cy + b);
            point(cx - a, cy + b);
            point(cx + b, cy - a);
            point(cx - b, cy - a);
            point(cx + a, cy - b);
            point(cx - a, cy - b);
            advance();
        }
        if (count != 0) {
            device->DrawPrimitive(gl::kPrimPointList, gl::kFvfColourVertex, points, static_cast<std::uint32_t>(count), 0);
        }
    } else {
        // One byte per row of the area, indexed from its top: the top may lie above the
        // screen (a window offset), so rows are counted from it, not from 0.
        const std::int64_t rows = bottom1 >= top ? bottom1 - top + 1 : 0;
        // At least one byte is allocated, so an empty area never asks for zero bytes.
        auto* done = static_cast<std::uint8_t*>(AllocTrackedZeroed(static_cast<std::size_t>(std::max<std::int64_t>(rows, 1)),
                                                                   "G_D3D_DrawCircle", __LINE__));
        if (done == nullptr) {
            // On allocation failure the log call's result is returned, and the scene is left open.
            return OutputLogText(SJIS_TEXT("メモリの確保に失敗しました in G_D3D_DrawCircle"));
        }
        auto row = [&](std::int64_t yr, std::int64_t s) {
            // The done marks stop a row from being drawn twice when the octants give the same y.
            if (cx + s < left || cx - s > right1 || yr < top || yr > bottom1 || done[yr - top] != 0) {
                return;
            }
            const std::int64_t xs = std::max(cx - s, left);
            const std::int64_t xe = std::min(cx + s, right1);
            ColourVertex span[2] = {ColourVertex{static_cast<float>(xs), static_cast<float>(yr), state.drawZ, 1.0f, c},
                                    ColourVertex{static_cast<float>(xe + 1), static_cast<float>(yr), state.drawZ, 1.0f, c}};
            device->DrawPrimitive(gl::kPrimLineList, gl::kFvfColourVertex, span, 2, 0);
            done[yr - top] = 1;
        };
        row(cy, radius);
        // The rows at y plus or minus radius, and later plus or minus b, are drawn only when d is
        // non-negative.
        if (d >= 0) {
            row(cy + radius, 0);
            row(cy - radius, 0);
        }
        advance();
        while (a <= b) {
            row(cy + a, b);
            row(cy - a, b);
            if (d >= 0) {
                row(cy + b, a);
                row(cy - b, a);
            }
            advance();
        }
        FreeTracked(done);
    }
    // As in Finish, a front-screen target ends the scene before returning.
    if (state.frontScreenTarget != 0) {
        EndDeviceScene3D(state.currentDevice);
    }
    return 0;
}
