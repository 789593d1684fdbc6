// State of the on-screen log.
#include "media/core/screen_log.h"

#include <array>

namespace {

// Each line keeps one byte beyond kScreenLogLineBytes, so a full line of 255 bytes still has room
// for its terminating zero.
constexpr int kScreenLogLines = 80;
constexpr int kScreenLogLineBytes = 255;

struct ScreenLog {
    bool running = false;
    bool enabled = false;
    FontHandle font = -1;
    std::array<std::array<char, kScreenLogLineBytes + 1>, kScreenLogLines> lines{};
};

ScreenLog g_screenLog;

}  // namespace

int InitScreenLog()
{
    g_screenLog.enabled = false;
    // Value-initialising the array zeroes every byte, so each of the 80 lines reads as an empty
    // string.
    g_screenLog.lines = {};
    g_screenLog.font = -1;
    g_screenLog.running = true;
    return 0;
}

void EndScreenLog()
{
    g_screenLog.running = false;
    g_screenLog.enabled = false;
    // The lines are left as they are; only the next InitScreenLog clears them.
    g_screenLog.font = -1;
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
