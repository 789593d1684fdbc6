// The engine's random generator.
#include "engine/data/random_next.h"

#include "media/media.h"

namespace {

std::uint32_t g_state = 0;
bool g_seeded = false;

}  // namespace

std::uint32_t RandomNext(int mode, std::uint32_t value)
{
    if (!g_seeded) {
        g_seeded = true;
        g_state = GetSystemMilliseconds();
    }
    if (mode == kRandomStep) {
        g_state = (g_state * 1103515245u + 94123u) >> 4;
    } else if (mode == kRandomSet) {
        g_state = value;
    }
    return g_state;
}
