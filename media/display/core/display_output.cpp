// The installed platform output.
#include "media/display/core/display_output.h"

namespace {

// Every entry except the name is null and switchesMonitorMode is false.
constexpr DisplayOutput kNoOutput = [] {
    DisplayOutput output{};
    output.name = "none";
    return output;
}();

}  // namespace

const DisplayOutput* g_displayOutput = &kNoOutput;

void InstallDisplayOutput(const DisplayOutput* output)
{
    // Null falls back to kNoOutput, so g_displayOutput is never null.
    g_displayOutput = output != nullptr ? output : &kNoOutput;
}
