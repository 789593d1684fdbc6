// The draw state and its setters.
#include "media/graphics/draw_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/mask_screen.h"
#include "media/render/blend_tables.h"
#include "media/window/main_window.h"
#include "media/window/window_queries.h"
#include "platform/text/sjis_text.h"

DrawState g_drawState{};

namespace {

DrawState& g_state = g_drawState;

int Clamp255(int value)
{
    return std::clamp(value, 0, 255);
}

void StoreArea(int x1, int y1, int x2, int y2)
{
    g_state.drawArea = Rect{x1, y1, x2, y2};
    g_state.drawAreaF[0] = static_cast<float>(x1);
    g_state.drawAreaF[1] = static_cast<float>(y1);
    g_state.drawAreaF[2] = static_cast<float>(x2);
    g_state.drawAreaF[3] = static_cast<float>(y2);
}

const char* TargetName(std::int32_t target)
{
    return target == -4 ? "Front Buffer" : target == -2 ? "Back Buffer" : "Image Buffer";
}

// Switches the draw target and rebuilds everything that depends on it: the clip area, and world,
// view and projection matrices that map the target one unit per pixel. A target is -4 (front
// screen), -2 (back screen) or a graphic handle that LookupGraphic accepts. On back-end failure
// the old target is restored and, when reapplyOnFailure is set, selected again once.
int SelectDrawTarget(std::int32_t target, bool reapplyOnFailure)
{
    if (g_state.started == 0) {
        return -1;
    }
    WaitWhileInactive();
    // The mask is turned off while the target changes and turned back on only at the end of the
    // success path.
    const int maskWas = g_state.maskEnabled;
    SetMaskEnabled(0);
    // Only the screens and a graphic that passes the full handle check can be targets.
    if (target != -4 && target != -2 && LookupGraphic(target) == nullptr) {
        return -1;
    }
    const std::int32_t old = g_state.drawTarget;
    g_state.drawTarget = target;
    // The window's client rectangle is kept only for the front screen in window mode without a
    // mask image or temporary primary surface; every other case stores an empty rectangle.
    if (target == -4 && TheMaskScreen().imageInUse == 0 && QueryFlag(Backend().useTempPrimarySurface) == 0 &&
        QueryFlag(Backend().isWindowMode) != 0 && !SoftwareAbove8()) {
        GetClientRectOnScreen(&g_state.windowClientRect);
    } else {
        g_state.windowClientRect = Rect{0, 0, 0, 0};
    }
    const bool direct3D = Direct3DActive();
    const int d3d = direct3D ? BACKEND_DRAW(setDrawTargetD3D, target, old) : -1;
    const int dd = BACKEND_DRAW(setDrawTargetDD, target, old);
    // With Direct3D active the switch fails only when both the Direct3D and the DirectDraw calls
    // fail; without it, the DirectDraw result alone decides.
    if (direct3D ? (d3d != 0 && dd != 0) : dd != 0) {
        // Back to the old target, once: a second failure keeps it without trying again.
        g_state.drawTarget = old;
        if (reapplyOnFailure) {
            SelectDrawTarget(old, false);
        }
        return -1;
    }
    int width = 0, height = 0;
    QueryGraphicSizeImpl(target, &width, &height);
    // A target of the same size keeps the current draw area, re-clipped to it; a target of another
    // size gets its full area, from 0,0 to its width and height.
    if (width == g_state.targetWidth && height == g_state.targetHeight) {
        const Rect area = g_state.drawArea;
        SetClipArea(area.left, area.top, area.right, area.bottom);
    } else {
        g_state.targetWidth = width;
        g_state.targetHeight = height;
        SetClipArea(0, 0, width, height);
    }
    float matrix[16];
    SetIdentityMatrix(matrix);
    SetWorldMatrixImpl(matrix);
    // d is the distance at which half the target's height subtends 30 degrees, so the 60-degree
    // projection below puts the z = 0 plane at one unit per pixel; for a height of 480, d = 240 *
    // 1.732 = about 415.7.
    const float d = static_cast<float>(height / 2) * 1.7320509f;
    const float eye[3] = {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, -d};
    const float at[3] = {eye[0], eye[1], -d + 1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    BuildLookAtMatrix(matrix, eye, at, up);
    SetViewMatrixImpl(matrix);
    // The projection is replaced only when the matrix could be built; otherwise the old one stays.
    if (BuildPerspectiveMatrix(matrix, 1.0471976f, d * 0.1f, d + 1000.0f) == 0) {
        SetProjectionMatrixImpl(matrix);
    }
    if (maskWas != 0) {
        SetMaskEnabled(maskWas);
    }
    return 0;
}

void Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// Restores the defaults of a graphics start: the back screen as target, no blend graphic (-1),
// white bright colour, texture graphics, alpha test and mask on, identity matrices.
void ResetDrawState()
{
    // The transparent colour and the drawing-suppressed word outlive a restart.
    const std::uint32_t transparent = g_state.transparentColour;
    const std::int32_t suppressed = g_state.drawingSuppressed;
    // Every other field goes back to its DrawState default before the start values below are
    // written.
    g_state = DrawState{};
    g_state.transparentColour = transparent;
    g_state.drawingSuppressed = suppressed;
    g_state.blendGraphic = -1;
    g_state.brightColour = 0xFFFFFF;
    BACKEND_DO(updateDrawDiffuseColour);
    g_state.textureGraphics = 1;
    g_state.alphaTestDefault = 1;
    g_state.maskEnabled = 1;
    g_state.maskApplies = TheMaskScreen().exists;
    g_state.drawTarget = -2;
    // The graphics start's words for the 3D device: clamped texture addressing, no culling (so
    // mirrored draws stay visible), alpha kept on upload, Z compared less-or-equal once used.
    g_state.textureAddressMode = kStartTextureAddressMode;
    g_state.cullFlag = 0;
    g_state.zBufferFlag = 0;
    g_state.alphaFillSwitch = 1;
    g_state.zFunction = kStartZFunction;
    SetIdentityMatrix(g_state.world);
    SetIdentityMatrix(g_state.view);
    SetIdentityMatrix(g_state.projection);
}

int SetDrawTargetImpl(std::int32_t target)
{
    return SelectDrawTarget(target, true);
}

std::int32_t GetDrawTarget()
{
    return g_state.drawTarget;
}

// Stores the requested area as given, then clips it to the target's size and keeps the result as
// the draw area. An unknown graphic handle changes only the requested area and returns 0.
int SetClipArea(int x1, int y1, int x2, int y2)
{
    g_state.requestedArea = Rect{x1, y1, x2, y2};
    int w = 0, h = 0;
    const std::int32_t target = g_state.drawTarget;
    if (target == -2) {
        ScreenSize(&w, &h);
    } else if (target == -4) {
        ScreenSize(&w, &h);
        Rect client{};
        GetClientRectOnScreen(&client);
        // The desktop the window was made on; as large as the screen mode while no window
        // has reported one.
        int desktopWidth = 0, desktopHeight = 0;
        GetDesktopMetrics(&desktopWidth, &desktopHeight, nullptr);
        if (desktopWidth <= 0 || desktopHeight <= 0) {
            ScreenSize(&desktopWidth, &desktopHeight);
        }
        // On the front screen the area starts where the client area re-enters the desktop and
        // stops at the desktop's edge: a client left of -30 makes x1 30, and a client at 1800 on a
        // 1920-wide desktop with an 800-wide mode leaves w as 120.
        if (client.left < 0) x1 = -client.left;
        if (client.top < 0) y1 = -client.top;
        if (static_cast<std::int64_t>(client.left) + w >= desktopWidth) w = std::max(0, desktopWidth - client.left);
        if (static_cast<std::int64_t>(client.top) + h >= desktopHeight) h = std::max(0, desktopHeight - client.top);
    } else {
        const GraphicRecord* graphic = LookupGraphic(target);
        if (graphic == nullptr) {
            return 0;
        }
        w = graphic->width;
        h = graphic->height;
    }
    // Corners given in either order are swapped first, so 100,50 to 10,20 becomes 10,20 to 100,50
    // before clamping to 0..w and 0..h.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::clamp(x1, 0, w);
    x2 = std::clamp(x2, 0, w);
    y1 = std::clamp(y1, 0, h);
    y2 = std::clamp(y2, 0, h);
    StoreArea(x1, y1, x2, y2);
    // A zero-width or zero-height area only sets emptyArea; the viewport and back-end refresh are
    // skipped.
    if (x1 == x2 || y1 == y2) {
        g_state.emptyArea = 1;
        return 0;
    }
    g_state.emptyArea = 0;
    if (Direct3DActive() && BACKEND_DRAW(setViewportFromRect, g_state.drawArea) < 0) {
        AddLogFormat(SJIS_TEXT("ビューポートの設定に失敗しました %s").c_str(), TargetName(target));
    }
    BACKEND_DO(refreshDrawState, 0);
    return 0;
}

int GetClipArea(Rect* out)
{
    if (out != nullptr) {
        *out = g_state.drawArea;
    }
    return 0;
}

// Inverted edges are first collapsed onto the left or top edge, then each edge is clamped into the
// clip rectangle; a rect 50,0 to 20,10 against 0,0 to 40,40 becomes 40,0 to 40,10.
int ClipRectangleImpl(Rect* rect, const Rect* clip)
{
    if (rect->right < rect->left) rect->right = rect->left;
    if (rect->bottom < rect->top) rect->bottom = rect->top;
    auto into = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    rect->left = into(rect->left, clip->left, clip->right);
    rect->right = into(rect->right, clip->left, clip->right);
    rect->top = into(rect->top, clip->top, clip->bottom);
    rect->bottom = into(rect->bottom, clip->top, clip->bottom);
    return 0;
}

int NormaliseRectangle(Rect* rect)
{
    if (rect->left > rect->right) std::swap(rect->left, rect->right);
    if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
    return 0;
}

int GetRectangleExtent(const Rect* rect, int* width, int* height)
{
    if (width != nullptr) *width = rect->right - rect->left;
    if (height != nullptr) *height = rect->bottom - rect->top;
    return 0;
}

int SetBlendModeImpl(int mode, int parameter)
{
    // The unchanged check compares the unclamped parameter, so a repeated 300 after a stored 255
    // goes through again and stores 255.
    if (mode == g_state.blendMode && parameter == g_state.blendParam) {
        return 0;
    }
    WaitWhileInactive();
    g_state.blendMode = mode;
    g_state.blendParam = Clamp255(parameter);
    BACKEND_DO(updateDrawDiffuseColour);
    return 0;
}

// A handle of -1 removes the blend graphic; any other handle must pass LookupGraphic or the call
// returns -1 with nothing changed. While drawing is suppressed the call does nothing.
int SetBlendGraphic(GraphicHandle handle, int parameter, int range)
{
    if (g_state.drawingSuppressed != 0) {
        return 0;
    }
    if (handle == g_state.blendGraphic && parameter == g_state.blendGraphicParam && range == g_state.blendGraphicRange) {
        return 0;
    }
    GraphicRecord* graphic = nullptr;
    if (handle != -1) {
        graphic = LookupGraphic(handle);
        if (graphic == nullptr) {
            return -1;
        }
    }
    g_state.blendGraphic = handle;
    WaitWhileInactive();
    g_state.blendGraphicParam = Clamp255(parameter);
    g_state.blendGraphicRange = Clamp255(range);
    if (Direct3DActive()) {
        BACKEND_DO(setBlendGraphicTextureD3D, graphic, g_state.blendGraphicParam, g_state.blendGraphicRange);
    }
    // The mask factor table is rebuilt on every road, with a null graphic when the blend graphic
    // is removed.
    BuildMaskFactorTable(graphic, g_state.blendGraphicParam, g_state.blendGraphicRange);
    return 0;
}

int SetBrightColourImpl(int red, int green, int blue)
{
    const std::uint32_t bright = g_state.brightColour;
    // Unclamped channels compared against the stored ones: 300 never equals 255, so it is clamped
    // and stored again.
    if (red == static_cast<int>((bright >> 16) & 0xFF) && green == static_cast<int>((bright >> 8) & 0xFF) &&
        blue == static_cast<int>(bright & 0xFF)) {
        return 0;
    }
    g_state.brightColour = static_cast<std::uint32_t>(Clamp255(red)) << 16 |
                           static_cast<std::uint32_t>(Clamp255(green)) << 8 | static_cast<std::uint32_t>(Clamp255(blue));
    if (Direct3DActive()) {
        BACKEND_DO(updateDrawDiffuseColour);
    }
    return 0;
}

int SetTextColourAsBright(std::uint32_t colour)
{
    const std::uint32_t bright = colour & 0xFFFFFF;
    if (bright != g_state.brightColour) {
        g_state.brightColour = bright;
        BACKEND_DO(updateDrawDiffuseColour);
    }
    return 0;
}

int SetTransparentColourImpl(int red, int green, int blue)
{
    // On an 8-bit screen the transparent colour is left as it was.
    if (ScreenDepth() == 8) {
        return 0;
    }
    // Channels are masked to their low byte, not clamped: 256 becomes 0.
    g_state.transparentColour = static_cast<std::uint32_t>(red & 0xFF) << 16 | static_cast<std::uint32_t>(green & 0xFF) << 8 |
                                static_cast<std::uint32_t>(blue & 0xFF);
    return 0;
}

int SetTextureFilterImpl(int filter)
{
    if (filter != g_state.textureFilter) {
        g_state.textureFilter = filter;
        if (Direct3DActive()) {
            BACKEND_DO(setTextureFilterD3D, filter);
        }
    }
    return 0;
}

int GetTextureFilter()
{
    return g_state.textureFilter;
}

int SetTextureGraphicsImpl(int on)
{
    // Before the graphics path is up the choice also sets the no-Direct3D option to its inverse.
    if (!GraphicsPathUp()) {
        SetNoDirect3DOption(on == 0 ? 1 : 0);
    }
    g_state.textureGraphics = on;
    return 0;
}

int IsTextureGraphicsActive()
{
    return (g_state.textureGraphics == 1 && Direct3DActive() && !SoftwareRenderMode() &&
            QueryFlag(Backend().hasDirect3DDevice) != 0)
               ? 1
               : 0;
}

int SetDrawableGraphicModeImpl(int flag)
{
    g_state.drawableGraphicMode = flag;
    return 0;
}

int SetSystemMemoryDefault(int flag)
{
    // A DirectDraw back end always makes new graphics in system memory, whatever the flag.
    g_state.systemMemoryDefault = DirectDrawUsed() ? 1 : flag;
    return 0;
}

int SetGraphicCreationFlag(int flag)
{
    // The flag is read inversely here: 1 asks for system memory off (0), any other value for on
    // (1), unless DirectDraw forces 1.
    g_state.systemMemoryDefault = DirectDrawUsed() ? 1 : (flag != 1 ? 1 : 0);
    return 0;
}

int SetWindowClientRect(const Rect& rect)
{
    g_state.windowClientRect = rect;
    return 0;
}

int QueryScreenMode(int* width, int* height, int* depth)
{
    int w = 0, h = 0;
    ScreenSize(&w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    // A screen depth of 0 is reported as 16.
    if (depth != nullptr) *depth = ScreenDepth() != 0 ? ScreenDepth() : 16;
    return 0;
}

int SetWorldMatrixImpl(const float matrix[16])
{
    // Each matrix setter keeps its copy in the draw state, passes it to Direct3D only when that is
    // active, and then asks the back end to refresh its state.
    std::memcpy(g_state.world, matrix, sizeof g_state.world);
    if (Direct3DActive()) {
        BACKEND_DO(setWorldTransformD3D, matrix);
    }
    BACKEND_DO(refreshDrawState, 0);
    return 0;
}

int SetViewMatrixImpl(const float matrix[16])
{
    std::memcpy(g_state.view, matrix, sizeof g_state.view);
    if (Direct3DActive()) {
        BACKEND_DO(setViewTransformD3D, matrix);
    }
    BACKEND_DO(refreshDrawState, 0);
    return 0;
}

int SetProjectionMatrixImpl(const float matrix[16])
{
    std::memcpy(g_state.projection, matrix, sizeof g_state.projection);
    if (Direct3DActive()) {
        BACKEND_DO(setProjectionTransformD3D, matrix);
    }
    BACKEND_DO(refreshDrawState, 0);
    return 0;
}

void SetIdentityMatrix(float matrix[16])
{
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
        matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

// A left-handed look-at in row-vector layout: the camera axes fill the first three columns, and
// the translation row (12 to 14) moves the eye to the origin.
void BuildLookAtMatrix(float m[16], const float eye[3], const float at[3], const float up[3])
{
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    Normalise(z);
    float x[3];
    Cross(up, z, x);
    Normalise(x);
    float y[3];
    Cross(z, x, y);
    Normalise(y);
    m[0] = x[0], m[4] = x[1], m[8] = x[2];
    m[1] = y[0], m[5] = y[1], m[9] = y[2];
    m[2] = z[0], m[6] = z[1], m[10] = z[2];
    m[3] = m[7] = m[11] = 0.0f;
    m[12] = -Dot(x, eye);
    m[13] = -Dot(y, eye);
    m[14] = -Dot(z, eye);
    m[15] = 1.0f;
}

int BuildPerspectiveMatrix(float m[16], float fieldOfView, float nearPlane, float farPlane)
{
    const float s = std::sin(fieldOfView / 2.0f);
    const float c = std::cos(fieldOfView / 2.0f);
    // Near and far planes closer than 0.01 apart, or a field of view whose half-angle sine is
    // under 0.01, are refused with -1 and the matrix is left untouched.
    if (std::fabs(farPlane - nearPlane) < 0.01f || std::fabs(s) < 0.01f) {
        return -1;
    }
    std::fill(m, m + 16, 0.0f);
    int w = 0, h = 0;
    ScreenSize(&w, &h);
    // The x scale carries the screen's height over width, so a 640x480 mode with 60 degrees gives
    // m[5] = cot 30 = 1.732 and m[0] = 0.75 * 1.732 = 1.299.
    m[0] = (static_cast<float>(h) / static_cast<float>(w)) * c / s;
    m[5] = c / s;
    m[10] = farPlane / (farPlane - nearPlane);
    m[11] = 1.0f;
    m[14] = -m[10] * nearPlane;
    m[15] = 0.0f;
    return 0;
}
