// Message boxes through SDL2's simple message box, with stderr when no display is there.
#include "platform/message_box/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/text/sjis_text.h"

namespace platform {
namespace {

// Guards `g_recorder`. An empty recorder means real boxes or stderr.
std::mutex g_recorderMutex;
MessageBoxRecorder g_recorder;

bool DisplayAvailable()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The dummy and offscreen drivers count as no display, even when a display variable is set.
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        return false;
    }
    // Otherwise an X11 or Wayland display variable must be present.
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

void ShowMessageBox(std::string_view textSjis, std::string_view captionSjis)
{
    MessageBoxRecorder recorder;
    {
        std::lock_guard<std::mutex> lock(g_recorderMutex);
        // The recorder is copied under the lock and called after it is released, so a recorder may
        // itself call InstallMessageBoxRecorder without blocking.
        recorder = g_recorder;
    }
    if (recorder) {
        recorder(textSjis, captionSjis);
        return;
    }
    std::string text = SjisToUtf8ForDisplay(textSjis);
    std::string caption = SjisToUtf8ForDisplay(captionSjis);
    // A display that SDL still cannot show a box on (nonzero result) also falls through to stderr.
    if (DisplayAvailable() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    std::fputs(MessageBoxLine(textSjis, captionSjis).c_str(), stderr);
    std::fflush(stderr);
}

std::string MessageBoxLine(std::string_view textSjis, std::string_view captionSjis)
{
    return SjisToUtf8ForDisplay(captionSjis) + ": " + SjisToUtf8ForDisplay(textSjis) + "\n";
}

MessageBoxRecorder InstallMessageBoxRecorder(MessageBoxRecorder recorder)
{
    std::lock_guard<std::mutex> lock(g_recorderMutex);
    // The old recorder is moved out first so it can be handed back to the caller.
    MessageBoxRecorder previous = std::move(g_recorder);
    g_recorder = std::move(recorder);
    return previous;
}

}  // namespace platform
