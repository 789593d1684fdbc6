// The state shared by every character on a map — the hero, the followers and the map events:
// cell and precise position, sprite, movement and animation settings, route bookkeeping, the
// player's free motion and effects. The character update, routes and sprites work on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/map/map_data.h"

class CurrentMap;
struct MapSettings;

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

// Numpad directions: 2 down, 4 left, 6 right, 8 up, 1 down-left, 3 down-right, 7 up-left,
// 9 up-right; 0 the cell itself.
inline constexpr std::int32_t kFaceDown = 2, kFaceLeft = 4, kFaceRight = 6, kFaceUp = 8;
inline constexpr std::int32_t kFaceDownLeft = 1, kFaceDownRight = 3, kFaceUpLeft = 7, kFaceUpRight = 9;

// The character's defaults (a default-made MapCharacter), then the project's settings:
// diagonal graphics when the graphic direction setting is 8, and ApplyMapCharacterSettings.
void ConstructMapCharacter(MapCharacter& character, const MapSettings& settings);
// tall from the tall setting, the step length from the half-cell setting (2 or 1), and the
// first and resting pattern from the pattern setting (1 for 3 patterns, 2 for 5).
void ApplyMapCharacterSettings(MapCharacter& character, const MapSettings& settings);

bool IsHaltedByEvent(const MapCharacter& character);
bool IsJumping(const MapCharacter& character);
// moving <- the precise position is not the cell's; returns it.
bool UpdateMovingFlag(const CurrentMap& map, MapCharacter& character);
// True when moving or moving at the previous test; then the previous test becomes this one.
bool WasOrIsMoving(MapCharacter& character);
// The animation starts over at the resting pattern (when the character animates) and a
// direction kept for an event is forgotten.
void ResetCharacterMotion(MapCharacter& character);
// An event starts: the character keeps its direction aside and faces the hero (once).
void HaltCharacterForEvent(CurrentMap& map, MapCharacter& character);
// The event ended: the kept direction comes back unless the direction is fixed or none was kept.
void ResumeCharacterAfterEvent(MapCharacter& character);
// 999 for a character drawn above everything, else 0.
std::int32_t GetDrawPriority(const MapCharacter& character);
