// Replacing a file's whole contents so that a failure never leaves it half-written: the new
// bytes go to a temporary file in the same folder, which is then renamed over the old one.
// Used by the engine's writers of maps and other files the game must not lose.
#pragma once

#include <cstdint>
#include <functional>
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

// What a replacing write came to. kDeviceFull: the device (or the process's file-size limit) had
// no room for the new file; the caller may tell the player to make room.
enum class ReplaceOutcome { kReplaced, kDeviceFull, kFailed };

// ReplaceFileContents, telling a full device from other failures.
ReplaceOutcome ReplaceFileContentsReporting(std::string_view windowsPath, std::span<const std::uint8_t> bytes);

// Copies the file `sourceWindowsPath` as the file `targetWindowsPath` the way
// ReplaceFileContents writes: through a temporary file in the target's folder, synced and renamed
// over the old target, in pieces, never holding the whole file in memory. A failure (the source
// cannot be read, the target's folder is missing, the device is full) leaves the old target as it
// was and no temporary behind. A source that is not a plain file is refused.
ReplaceOutcome ReplaceFileWithCopy(std::string_view sourceWindowsPath, std::string_view targetWindowsPath);

// The steps of a replacing write, in order, as a fault hook sees them.
enum class ReplaceStep { kCreateTemporary, kWrite, kSync, kClose, kRename };

// Tests: while a hook is installed it is asked before each step; a non-zero answer is taken as
// that step's error number (ENOSPC, EIO, ...) and the step fails as if the system had refused it.
// An empty hook restores plain writes. Returns the previous hook.
using ReplaceFaultHook = std::function<int(ReplaceStep step)>;
ReplaceFaultHook InstallReplaceFaultHook(ReplaceFaultHook hook);

}  // namespace platform
