// The error box's way to its drawer, and the test recorder.
#include "engine/base/error_box.h"

#include <cstdio>
#include <utility>

#include "media/media.h"

namespace {

ErrorBoxDrawer g_drawer = nullptr;
ErrorBoxRecorder g_recorder;  // a test hook

}  // namespace

ErrorBoxDrawer InstallErrorBoxDrawer(ErrorBoxDrawer drawer)
{
    return std::exchange(g_drawer, drawer);
}

ErrorBoxRecorder InstallErrorBoxRecorder(ErrorBoxRecorder recorder)
{
    ErrorBoxRecorder previous = std::move(g_recorder);
    g_recorder = std::move(recorder);
    return previous;
}

void ShowErrorBox(std::string line1, std::string line2)
{
    if (g_recorder) {
        // A copy: the recorder may install another one while it runs.
        const ErrorBoxRecorder recorder = g_recorder;
        recorder(line1, line2);
        return;
    }
    if (g_drawer != nullptr) {
        g_drawer(line1, line2);
        return;
    }
    OutputLogFormat("Error box without a game to draw it: %s / %s\n", line1.c_str(), line2.c_str());
}

void ShowErrorBoxNumbers(int a, int b)
{
    char line[64];
    std::snprintf(line, sizeof line, "%d   %d", a, b);
    ShowErrorBox(line, std::string());
}
