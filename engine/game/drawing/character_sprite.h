// How a map character is drawn: its sprite sheet and shadow from the graphic cache, the cell of
// its direction and walking pattern, its screen place, its opacity and blend, half hidden on area
// chips; for the hero also its afterimages and the game's aiming, gauge and effect graphics, for
// a map event the lock-on marker. One sprite per character in the scene's sprite list.
#pragma once

#include <cstdint>
#include <string>

#include "engine/game/drawing/map_draw_links.h"

// Which character a sprite draws: the hero, follower `index`, or the map event at `index` of the
// current map's list. Looked up at each draw, so a list that changed never leaves a sprite
// pointing at a character that went.
struct SpriteOwner {
    enum class Kind : std::uint8_t { kHero, kFollower, kMapEvent };
    Kind kind = Kind::kHero;
    std::int32_t index = 0;
};

// The game's effect graphics, loaded through the cache when first shown. A group, or one of:
inline constexpr std::int32_t kEffectNotLoaded = -2;  // not asked for yet
inline constexpr std::int32_t kEffectFailed = -1;     // asked for once and missing: not asked again

struct CharacterSprite {
    std::int32_t sheet = -1;  // the cache group of the sheet; -1 none
    std::int32_t cell = 0;    // 1-based cell in the sheet, row by row
    std::int32_t shadowSheet = -1;
    SpriteOwner owner;
    std::int32_t screenX = 0, screenY = 0;  // centre x and foot y, with the shake
    std::int32_t priority = 0;
    std::int32_t groundY = 0;
    std::int32_t opacity = 0;
    std::int32_t blendKind = 0;  // 0 normal, 1 add, 2 subtract, 3 multiply
    std::int32_t shownGraphicNumber = -1;
    std::int32_t offsetX = 0, offsetY = 0;  // from the centre and foot to the cell's corner
    std::int32_t shadowOffsetX = 0, shadowOffsetY = 0;
    std::string shownName;
    std::uint8_t shadowOn = 0;
    std::int32_t cellWidth = 0, cellHeight = 0;
    std::int32_t nameMode = 0;  // 0 plain sheet, 1 "T.png", 2 "TX.png"
    std::int32_t columns = 6;
    std::int32_t shockwaveGraphic = kEffectNotLoaded, arrowGraphic = kEffectNotLoaded,
                 arrowGraphic2 = kEffectNotLoaded, flameGraphic = kEffectNotLoaded, gaugeCircle = kEffectNotLoaded,
                 gaugeLongHand = kEffectNotLoaded, gaugeShortHand = kEffectNotLoaded,
                 lockOnGraphic = kEffectNotLoaded, pointerGraphic = kEffectNotLoaded;
};

// The character a sprite draws; null when there is none (a map event past the list).
MapCharacter* SpriteOwnerCharacter(const SpriteOwner& owner, const MapDrawLinks& links);

// A new sprite of `owner` with its sheet and shadow loaded; it draws nothing until the frame
// draws it.
CharacterSprite MakeCharacterSprite(SpriteOwner owner, const MapDrawLinks& links);

// One frame's drawing of the sprite (nothing when its character is gone): the sheet and shadow
// reloaded when the character's graphic changed, the cell and place taken, and the figure, its
// shadow and the extras drawn.
void DrawCharacterSprite(CharacterSprite& sprite, const MapDrawLinks& links);
