// Replacing a file's whole contents so that a failure never leaves it half-written: the new
// bytes go to a temporary file in the same folder, which is then renamed over the old one.
// Used by the engine's writers of maps and other files the game must not lose.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// With the writing process's number, appended to the target's name to name its temporary file
// ("Map001.mps.writing1234"). A process killed mid-write leaves that one file; the next write of
// the same target removes it once that process no longer runs.
inline constexpr std::string_view kReplacementSuffix = ".writing";

// Writes `bytes` as the file `windowsPath` (its folders must exist). True once the new file is
// in place; false when any step fails, and then the old file (if any) is as it was and no
// temporary file is left behind.
bool ReplaceFileContents(std::string_view windowsPath, std::span<const std::uint8_t> bytes);

}  // namespace platform
