// The system message box: a real box through SDL2 when a display exists, else the text on
// stderr. Tests install a recorder so that no box appears and the texts can be checked.
// Used by the engine's system services and the library's fatal-error path.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Shows `textSjis` with the caption `captionSjis` (both Shift-JIS) and returns once the player
// has closed the box. Without a display (or with the dummy video driver) writes
// "caption: text" in UTF-8 to stderr instead; bytes that are not CP932 are shown as \xNN.
void ShowMessageBox(std::string_view textSjis, std::string_view captionSjis);
// The line ShowMessageBox writes to stderr for a box it cannot show: "caption: text" and a line
// feed, in UTF-8.
std::string MessageBoxLine(std::string_view textSjis, std::string_view captionSjis);

// Receives every message box instead of the screen or stderr while installed (Shift-JIS texts).
using MessageBoxRecorder = std::function<void(std::string_view textSjis, std::string_view captionSjis)>;

// Installs a recorder; an empty one restores the real boxes. Returns the one installed before.
MessageBoxRecorder InstallMessageBoxRecorder(MessageBoxRecorder recorder);

}  // namespace platform
