// The hero's per-frame control: the player drags with the left mouse button to build a pull and
// releases it to launch the hero against the pull; gravity and the pixel collision of the free
// motion do the rest. The decide input held runs the time gauge (the frame loop's slow time),
// the camera follows the hero, sparks and afterimages are recorded for the sprites, and the
// hero's cell steps and nearby events are checked. The game runs it once a frame.
#pragma once

#include <cstdint>

class CurrentMap;
class Hero;

// What the control reads of the player's input this frame.
struct HeroControlInput {
    bool decideHeld = false;      // the decide input held (the gauge)
    bool mouseLeft = false;       // the left button held (the drag)
    std::int32_t mouseDX = 0;     // the pointer's movement since the last frame
    std::int32_t mouseDY = 0;
    std::int32_t dir8 = 0;        // the eight-direction code held (cell steps)
    bool confirmPressed = false;  // the right button's press (starts a locked-on event)
};

// What the control keeps for the whole run, across game cycles.
struct HeroControlMemory {
    std::int32_t launchCharge = 0;  // frames of drag (or 500 per frame of a running event)
    std::int32_t parity = 0;        // 0 or 1: alternates the afterimage cells
};

// One frame of the control over the map's hero. The words it shares live in the main
// interpreter (gravity, sensitivity, the aim preview, the gauge, allow-movement, camera lock) and
// in the map's words (charged pull, control mode, aim-preview limit, auto-scroll, landed,
// window and transition flags); values scripts wrote there never overflow it.
void UpdateHeroControl(CurrentMap& map, Hero& hero, const HeroControlInput& input, HeroControlMemory& memory);

// The drag's scale k in percent for a sensitivity (50 neutral), 30 to 400.
std::int64_t DragScale(std::int64_t sensitivity);
// The afterimage cell of direction d and pattern in the eight-direction sheet.
std::int64_t AfterimageCell(std::int64_t d, std::int64_t pattern);
