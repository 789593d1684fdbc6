// State of the on-screen log.
#include "media/graphics/screen_log.h"

#include <array>

#include "media/graphics/font_handles.h"

namespace {

constexpr int kScreenLogLines = 80;
constexpr int kScreenLogLineBytes = 255;
constexpr int kScreenLogFontSize = 16;
constexpr int kScreenLogFontThickness = 4;

struct ScreenLog {
    bool running = false;
    bool enabled = false;
    FontHandle font = -1;
    int fontLost = 0;  // set by the font system when the font is deleted or lost
    std::array<std::array<char, kScreenLogLineBytes + 1>, kScreenLogLines> lines{};
};

ScreenLog g_screenLog;

}  // namespace

int InitScreenLog()
{
    g_screenLog.enabled = false;
    g_screenLog.lines = {};
    g_screenLog.fontLost = 0;
    g_screenLog.font = CreateFontToHandleImpl(nullptr, kScreenLogFontSize, kScreenLogFontThickness, -1, -1, -1, 0,
                                              -1, -1);
    if (g_screenLog.font != -1) {
        SetFontLostFlagPointerImpl(g_screenLog.font, &g_screenLog.fontLost);
    }
    g_screenLog.running = true;
    return 0;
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
