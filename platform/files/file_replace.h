// Replacing a file's whole contents so that a failure never leaves it half-written: the new
// bytes go to a temporary file in the same folder, which is then renamed over the old one.
// Used by the engine's writers of maps and other files the game must not lose.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// Appended to the target's name to name its temporary file; a program killed mid-write leaves
// that one file, which the next write of the same target replaces.
inline constexpr std::string_view kReplacementSuffix = ".writing";

// Writes `bytes` as the file `windowsPath` (its folders must exist). True once the new file is
// in place; false when any step fails, and then the old file (if any) is as it was and no
// temporary file is left behind.
bool ReplaceFileContents(std::string_view windowsPath, std::span<const std::uint8_t> bytes);

}  // namespace platform
