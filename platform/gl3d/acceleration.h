// Whether the GL context the Direct3D stand-in draws on is a hardware renderer. A software
// rasteriser draws the 3D mode far slower than the software kernels, so the display's real
// output offers such a machine only a software device and the start takes the road of a
// machine without acceleration. KELVARIN_RENDER=3d|software overrides the judgement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::gl3d {

struct AccelerationVerdict {
    bool hardware = false;
    std::string reason;  // one short clause for the display report ("GL renderer ... is ...")
};

// True when a GL_RENDERER string names one of Mesa's software rasterisers.
bool NamesSoftwareRasteriser(std::string_view renderer);

// The judgement from a renderer string and the override's value (unset, "3d" or "software";
// any other value is ignored and said so in the reason).
AccelerationVerdict JudgeAcceleration(std::string_view renderer, const std::optional<std::string>& override);

// Judges the GL context current on this thread with the process's KELVARIN_RENDER, and keeps
// the verdict for LastAccelerationVerdict.
AccelerationVerdict JudgeCurrentContext();

// The verdict of the last judgement since it was forgotten; nothing when none was made.
std::optional<AccelerationVerdict> LastAccelerationVerdict();
void ForgetAccelerationVerdict();

}  // namespace platform::gl3d
