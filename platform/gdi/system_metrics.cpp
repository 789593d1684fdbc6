// The published screen size.
#include "platform/gdi/system_metrics.h"

#include <atomic>

namespace platform::gdi {
namespace {

// The two values are separate atomics, so a reader can load the width from one SetScreenMetrics
// call and the height from another.
std::atomic<int> g_width{640};
std::atomic<int> g_height{480};

}  // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return g_width.load();
    case SM_CYSCREEN:
        return g_height.load();
    default:
        return 0;
    }
}

void SetScreenMetrics(int width, int height)
{
    g_width.store(width);
    g_height.store(height);
}

}  // namespace platform::gdi
