// Mesa's shader disk cache switch. The cache's thread runs at the lowest priority the system has
// (batch scheduling, nice 19), and the driver joins it when the display closes: beside busy
// processes the woken thread waited for a processor for up to a minute, and with it the game's
// end, which writes the settings back only after. The program's few small shaders compile in a
// fraction of its start, so the cache saves the player nothing worth that
// (docs/window-and-input.md has the measurements).
#include "platform/window/shader_cache_switch.h"

#include "platform/system/environment.h"

namespace platform {

void TurnShaderDiskCacheOff()
{
    // The older name counts only while the newer is unset: either one set is the player's choice.
    if (!ReadEnvironment("MESA_GLSL_CACHE_DISABLE").has_value()) {
        SetEnvironmentDefault("MESA_SHADER_CACHE_DISABLE", "true");
    }
}

}  // namespace platform
