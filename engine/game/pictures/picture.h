// One numbered picture of the picture list: an image cut into cells or a line of coded text, with
// a destination and a start value for every property that changes over frames, the commands a
// script queued for it with a delay, and its flags. A plain value; the graphics it names belong
// to the picture image cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/windows/text_object.h"
#include "media/media.h"

// The kinds of a delayed picture command.
enum PictureCommandKind : std::int32_t {
    kPictureShowImage = 0,
    kPictureShowText = 1,
    kPictureMove = 2,
    kPictureErase = 3,
};

struct Picture {
    GraphicHandle graphic = 0;          // the whole image; 0 for a string picture or before a load
    GraphicHandle previousGraphic = 0;  // before the last image show; 0: there was none
    TextObject text;
    std::vector<GraphicHandle> cells;   // row by row, shared with the cache
    std::string heldImageName;          // the cache entry this picture holds
    std::string fileName;               // the image shown now
    std::int32_t x = 0, startX = 0;
    std::int32_t y = 0, startY = 0;
    std::int32_t cell = 0, startCell = 0;  // 1-based
    std::int32_t alpha = 255, startAlpha = 255;
    std::int32_t blend = 0, startBlend = 0;  // 0 normal, 1 add, 2 subtract, 3 multiply
    std::int32_t framesLeft = 0;   // -1 when no change runs
    std::int32_t framesTotal = 0;
    std::int32_t scaleX = 100, startScaleX = 100;
    std::int32_t scaleY = 100, startScaleY = 100;
    std::int32_t angle = 0, startAngle = 0;  // tenths of a degree
    std::int32_t cellWidth = 0, startCellWidth = 0;
    std::int32_t cellHeight = 0, startCellHeight = 0;
    std::int32_t colour[3] = {100, 100, 100};       // red, green, blue: -255..255, 0 unchanged
    std::int32_t startColour[3] = {100, 100, 100};
    std::vector<std::string> queuedStrings;                 // parallel to queuedCommands
    std::vector<std::vector<std::int32_t>> queuedCommands;  // delay, kind, then the kind's arguments
    std::uint8_t isText = 0;
    std::int16_t anchor = 0;  // 0 top left, 1 centre, 2 bottom left, 3 top right, 4 bottom right
    std::int16_t startAnchor = 0;
    std::int32_t number = -1;
    std::int16_t divisionsX = 1;
    std::int16_t divisionsY = 1;
    std::uint8_t erasing = 0;
    std::uint8_t removed = 0;
    std::uint8_t hidden = 1;
};

// The colour a script packs as red x 65536 + green x 256 + blue (each level 0..200, 100 none) as
// the three channel values (level - 100) x 2.55, worked out in single precision so that 0 and 200
// reach -255 and 255, truncated toward zero. Levels above 200 give channels above 255.
void PictureColourChannels(std::int32_t packed, std::int32_t channels[3]);
