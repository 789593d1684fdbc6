// The headless output: an in-memory screen that keeps the last frame presented, so a test can
// read what would have been shown. The output of tests, CI and machines without a screen; it
// has no GPU, so every frame reaches it through memory.
#pragma once

#include <cstdint>
#include <vector>

#include "media/display/core/display_output.h"

const DisplayOutput& HeadlessDisplayOutput();

struct HeadlessFrame {
    std::vector<std::uint8_t> pixels;  // rows packed: width * bytesPerPixel bytes each
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    int rgb555 = 0;  // a 16-bit frame in 5:5:5
};

// The last frame presented since the display started (empty before the first present).
const HeadlessFrame& HeadlessDisplayLastFrame();
// Frames presented since the display started.
int HeadlessDisplayPresentCount();
// True between start and end.
bool HeadlessDisplayStarted();
// Back to the state before any start: not started, no frame.
void ResetHeadlessDisplay();
