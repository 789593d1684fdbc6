// State of the on-screen log.
#include "media/graphics/screen_log.h"

#include <array>
#include <cstring>

#include "media/graphics/draw_state.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/text_drawing.h"

namespace {

// Eighty lines at 16 pixels each reach 1280 pixels down the screen; each line buffer is 255 bytes
// plus one for the terminator that SetScreenLogLine always writes.
constexpr int kScreenLogLines = 80;
constexpr int kScreenLogLineBytes = 255;
constexpr int kScreenLogFontSize = 16;
constexpr int kScreenLogFontThickness = 4;

// running gates DrawScreenLog and EndScreenLog; enabled is only stored and read back in this file;
// font is -1 while no face has been made.
struct ScreenLog {
    bool running = false;
    bool enabled = false;
    FontHandle font = -1;
    int fontLost = 0;  // set by the font system when the font is deleted or lost
    std::array<std::array<char, kScreenLogLineBytes + 1>, kScreenLogLines> lines{};
};

// Single shared state for every function in this file, reset field by field by InitScreenLog and
// EndScreenLog.
ScreenLog g_screenLog;

void MakeScreenLogFont()
{
    // The flag is cleared before the create so a loss reported for an earlier face does not cause
    // another remake. It is registered only when a handle comes back, so a failed create leaves
    // font at -1 and the next DrawScreenLog tries again.
    g_screenLog.fontLost = 0;
    g_screenLog.font = CreateFontToHandleImpl(nullptr, kScreenLogFontSize, kScreenLogFontThickness, -1, -1, -1, 0,
                                              -1, -1);
    if (g_screenLog.font != -1) {
        SetFontLostFlagPointerImpl(g_screenLog.font, &g_screenLog.fontLost);
    }
}

}  // namespace

int InitScreenLog()
{
    g_screenLog.enabled = false;
    g_screenLog.lines = {};
    // The font is made when the log is first drawn: the log is rarely shown, and every start and
    // screen-mode change would otherwise pay for a face and its cache surface.
    if (g_screenLog.font != -1 && g_screenLog.fontLost == 0) {
        // A face the font system reported lost is already gone, so only a live handle is deleted
        // before the handle is reset.
        DeleteFontHandleImpl(g_screenLog.font);
    }
    g_screenLog.font = -1;
    g_screenLog.fontLost = 0;
    g_screenLog.running = true;
    return 0;
}

int DrawScreenLog()
{
    if (!g_screenLog.running) {
        return -1;
    }
    // Either a loss since the last draw or no face yet sends it through MakeScreenLogFont before
    // any line is rendered.
    if (g_screenLog.fontLost != 0 || g_screenLog.font == -1) {
        MakeScreenLogFont();
    }
    // Without the back end's colour query the raw 0xFFFFFF is used as white.
    const ColorValue white =
        Backend().getNearestColorValue != nullptr ? Backend().getNearestColorValue(255, 255, 255) : 0xFFFFFF;
    for (int i = 0; i < kScreenLogLines; ++i) {
        const char* line = g_screenLog.lines[static_cast<std::size_t>(i)].data();
        if (line[0] != '\0') {
            RenderTextWithFontImpl(0, i * kScreenLogFontSize, line, white, g_screenLog.font, 0, 0);
        }
    }
    return 0;
}

int DrawScreenLogOverScreen()
{
    DrawState& state = TheDrawState();
    Rect area{};
    GetClipArea(&area);
    // Blend and bright colour are read before DrawScreenLogOverScreen changes them, so the
    // caller's settings can be put back afterwards.
    const int blendMode = state.blendMode;
    const int blendParam = state.blendParam;
    const std::uint32_t bright = state.brightColour;
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    SetClipArea(0, 0, width, height);
    SetBlendModeImpl(0, 0);
    SetBrightColourImpl(255, 255, 255);
    const int result = DrawScreenLog();
    SetClipArea(area.left, area.top, area.right, area.bottom);
    SetBlendModeImpl(blendMode, blendParam);
    // The saved bright colour is split back into components: 0x80FF40 becomes 128, 255, 64.
    SetBrightColourImpl(static_cast<int>(bright >> 16 & 0xFF), static_cast<int>(bright >> 8 & 0xFF),
                        static_cast<int>(bright & 0xFF));
    return result;
}

void SetScreenLogEnabled(bool enabled)
{
    g_screenLog.enabled = enabled;
}

void SetScreenLogLine(int index, const char* text)
{
    if (index < 0 || index >= kScreenLogLines || text == nullptr) {
        return;
    }
    auto& line = g_screenLog.lines[static_cast<std::size_t>(index)];
    // A 300-byte text copies 255 bytes and puts the terminator at index 255, the last cell; a
    // shorter text copies its own length.
    const std::size_t length = strnlen(text, kScreenLogLineBytes);
    std::memcpy(line.data(), text, length);
    line[length] = '\0';
}

void EndScreenLog()
{
    if (!g_screenLog.running) {
        return;
    }
    if (g_screenLog.font != -1 && g_screenLog.fontLost == 0) {
        DeleteFontHandleImpl(g_screenLog.font);
    }
    g_screenLog.font = -1;
    g_screenLog.running = false;
    g_screenLog.enabled = false;
}

bool IsScreenLogEnabled()
{
    return g_screenLog.enabled;
}

bool IsScreenLogRunning()
{
    return g_screenLog.running;
}

FontHandle GetScreenLogFont()
{
    return g_screenLog.font;
}
