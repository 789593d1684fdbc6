// The software road's view of the display: the display state's software screens and flags
// under the names the software back end reads, and the road's current draw-target image.
// Views, not copies: writing a flag here writes the display state.
#pragma once

#include <cstdint>

#include "media/display/core/draw_road_table.h"
#include "media/image/memimg.h"

struct DisplayState;

struct SoftwareDisplay {
    explicit SoftwareDisplay(DisplayState& state);

    const DisplayState* owner;
    std::uint32_t& started;        // DirectDraw (or the path without it) has started
    std::uint32_t& softwareRender;
    std::uint32_t& noDirectDraw;
    int& screenWidth;              // 0 while unset
    int& screenHeight;
    int& screenDepth;              // the depth the software screens are made in
    MEMIMG& frontScreen;
    MEMIMG& backScreen;
    // The software road's draw target: the image draws go to (null when none resolves) and
    // the target's second image.
    MEMIMG* targetImage = nullptr;
    MEMIMG* secondImage = nullptr;
};

// The view of the display state in force.
SoftwareDisplay& SoftwareDisplayState();

// The screen image of a screen target (-4 or -2), null for any other value or while the
// software screens do not exist.
MEMIMG* SoftwareScreenImage(DrawTargetValue target);
