// The demo game's pictures: a keyed BMP and a TGA with alpha under "Kelvarin\Picture", and the
// frame-counter common event's picture commands. On the field, every 120 map updates (at phase 1
// of the count, so a new game shows them on its first update) it shows the field's row: a still
// picture, a tinted one, one that moves to the right, one that turns a full circle, one that
// fades out, and text picture 100000 with the count; at phase 61 the moving one goes back and the
// fading one comes in. The row is the field's alone: on the first update on another map it is
// erased, and on the first update back on the field it is shown anew at once.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/common_event.h"

namespace toolkit {

inline constexpr const char* kDemoKeyedPicture = "Picture\\DemoKeyed.bmp";
inline constexpr const char* kDemoAlphaPicture = "Picture\\DemoAlpha.tga";
// Both images are this many pixels a side.
inline constexpr int kDemoPictureSize = 48;
// The keyed image: this colour inside a border of the transparent colour (254, 0, 255), 8 pixels
// wide, with a light mark in its top-left inner corner (so a turn shows). The alpha image: this
// colour, opaque inside a circle and clear outside it.
inline constexpr std::uint32_t kDemoKeyedColour = 0x2878C8;  // (40, 120, 200)
inline constexpr std::uint32_t kDemoKeyedMarkColour = 0xDCDCDC;
inline constexpr int kDemoKeyedMarkSize = 10;
inline constexpr std::uint32_t kDemoAlphaColour = 0xE6C828;  // (230, 200, 40)
inline constexpr int kDemoPictureBorder = 8;
// The normal variables that hold the count's phase for the pictures, and 1 while the field's row
// is shown (a save keeps it with the pictures).
inline constexpr int kDemoPicturePhaseVariable = 20;
inline constexpr int kDemoFieldRowShownVariable = 21;
// Where the pictures stand (their top-left corners; the turning one's centre).
struct DemoPicturePlace {
    int number, x, y;
};
inline constexpr DemoPicturePlace kDemoStillPicture{1, 40, 40};
inline constexpr DemoPicturePlace kDemoTintedPicture{2, 120, 40};   // colour 200/100/100
inline constexpr DemoPicturePlace kDemoMovingPicture{3, 200, 40};   // to x 440 over 60 updates and back
inline constexpr int kDemoMovingPictureFarX = 440;
inline constexpr DemoPicturePlace kDemoTurningPicture{4, 560, 64};  // a full turn over 119 updates
inline constexpr DemoPicturePlace kDemoFadingPicture{5, 40, 120};   // out over 60 updates, in over 60
inline constexpr DemoPicturePlace kDemoTextPicture{100000, 480, 12};

// Appends the picture commands to common event 0 (before its closing empty command) and the two
// image files, as (path under "Kelvarin", bytes), to `files`.
void AddDemoPictures(CommonEventList& events, std::vector<std::pair<std::string, std::string>>& files);

}  // namespace toolkit
