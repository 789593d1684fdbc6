// The hardware-or-software judgement of the current GL context.
#include "platform/gl3d/acceleration.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/gl3d/gl_functions.h"
#include "platform/system/environment.h"

namespace platform::gl3d {
namespace {

std::optional<AccelerationVerdict>& Last()
{
    // Holds the verdict JudgeCurrentContext stored last. It is empty until the first call, and
    // again after ForgetAccelerationVerdict.
    static std::optional<AccelerationVerdict> last;
    return last;
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    // Each char goes through unsigned char because std::tolower on a negative value is undefined.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

bool NamesSoftwareRasteriser(std::string_view renderer)
{
    // Mesa's gallium rasterisers name themselves; its classic one says "Software Rasterizer".
    static constexpr std::array<std::string_view, 4> kNames{"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    // Lower-casing first makes the substring match case-insensitive, so "SWRast" counts.
    const std::string lowered = Lowered(renderer);
    return std::any_of(kNames.begin(), kNames.end(),
                       [&lowered](std::string_view name) { return lowered.find(name) != std::string::npos; });
}

AccelerationVerdict JudgeAcceleration(std::string_view renderer, const std::optional<std::string>& override)
{
    // The override is compared exactly, before any lower-casing: "3D" is not taken, and it shows
    // up as "3d ... ignored" in the reason.
    if (override.has_value() && *override == "3d") {
        return {true, "KELVARIN_RENDER=3d"};
    }
    if (override.has_value() && *override == "software") {
        return {false, "KELVARIN_RENDER=software"};
    }
    std::string ignored;
    if (override.has_value()) {
        // The override is cut to 32 characters and the renderer to 128, so the reason stays
        // bounded.
        ignored = "; KELVARIN_RENDER=" + Lowered(*override).substr(0, 32) + " ignored (use 3d or software)";
    }
    const std::string named = "GL renderer \"" + std::string(renderer.substr(0, 128)) + "\"";
    // Having no loader, or a null renderer string, leaves this empty, and it is judged as
    // software.
    if (renderer.empty()) {
        return {false, "no GL renderer" + ignored};
    }
    if (NamesSoftwareRasteriser(renderer)) {
        return {false, named + " is a software rasteriser" + ignored};
    }
    return {true, named + " draws in hardware" + ignored};
}

AccelerationVerdict JudgeCurrentContext()
{
    std::string renderer;
    const GLFunctions* gl = LoadGLFunctions();
    if (gl != nullptr) {
        const auto* name = reinterpret_cast<const char*>(gl->GetString(GL_RENDERER));
        if (name != nullptr) {
            renderer = name;
        }
    }
    AccelerationVerdict verdict = JudgeAcceleration(renderer, ReadEnvironment("KELVARIN_RENDER"));
    // Stored so LastAccelerationVerdict can report it later; calling JudgeAcceleration alone
    // stores nothing.
    Last() = verdict;
    return verdict;
}

std::optional<AccelerationVerdict> LastAccelerationVerdict()
{
    return Last();
}

void ForgetAccelerationVerdict()
{
    Last().reset();
}

}  // namespace platform::gl3d
