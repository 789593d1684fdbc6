// The state shared by every character on a map — the hero, the followers and the map events:
// cell and precise position, sprite, movement and animation settings, route bookkeeping, the
// player's free motion and effects. The character update, routes and sprites work on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/map/map_data.h"

class MapCharacter {
public:
    std::int32_t id = -2;  // the map-event id; the hero and followers keep -2
    std::int32_t cellX = 0, cellY = 0;  // tiles; scripts call them half cells, a map cell is two
    std::vector<std::uint8_t> pageOptions = std::vector<std::uint8_t>(1, 0);
    std::int32_t preciseX = 0, preciseY = 0;  // 1/64 pixel
    std::int32_t graphicNumber = -1;
    std::string chipName;
    std::int16_t opacity = 255;
    std::uint16_t pageByte3 = 0;
    std::int16_t direction = 2;
    std::int16_t pattern = 1;
    std::int16_t restPattern = 1;
    std::int16_t pageDirection = 2;
    std::uint8_t routeForced = 0;
    std::uint8_t passThrough = 0;
    std::uint8_t isPlayer = 0;
    std::uint8_t eightDirGraphics = 0;
    std::uint8_t noShadow = 0;
    std::uint8_t frozen = 0;
    std::int16_t moveType = 0;
    std::int16_t moveSpeed = 4;
    std::int16_t animSpeed = 2;
    std::int16_t moveInterval = 6;
    std::int16_t animCycle = 0;
    std::int16_t patternBase = 0;
    std::int32_t idleCounter = 0;
    std::int32_t jumpCounter = 0;
    std::int32_t jumpHalf = 0;
    std::int32_t waitFrames = 0;
    std::int32_t keptDirection = 0;
    MoveRoute route;      // the running move route
    MoveRoute keptRoute;  // the route put aside while a forced one runs
    std::uint16_t routeIndex = 0;
    std::uint16_t keptRouteIndex = 0;
    std::uint8_t walkAnim = 1;
    std::uint8_t stepAnim = 0;
    std::uint8_t directionFixed = 0;
    std::uint8_t onTop = 0;
    std::uint8_t haltedByEvent = 0;
    std::uint8_t routeFlag6 = 0;
    std::int32_t stepLength = 1;
    std::uint8_t tall = 0;
    std::uint8_t slideOnDiagonal = 0;
    std::uint8_t slideOnce = 0;
    std::int16_t shownShadow = -1;
    std::uint8_t erased = 0;
    std::uint8_t ignoresMap = 0;
    std::vector<std::int32_t> trailList;
    std::uint8_t trailPushed = 0;
    std::uint8_t moving = 0;
    std::uint8_t wasMoving = 0;
    std::int32_t savedWord = 0;
    std::vector<std::int32_t> savedList;
    std::int32_t velocityX = 0, velocityY = 0;  // system variables 73, 74 for the hero
    double animTimer = 0.0;
    std::int32_t sparkClock = 0;
    std::uint8_t markHold = 0;
    std::int32_t markTimer = 0;
    std::int32_t trailX[20] = {}, trailY[20] = {}, trailCell[20] = {};
    std::vector<std::int32_t> effectList;
    std::uint8_t stepped = 0;
    std::uint8_t routeFlag7 = 0;
    // Read and written only through the character references of variable ids (property 4).
    std::int32_t height = 0;
};
