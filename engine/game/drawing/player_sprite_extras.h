// The game's own graphics around the player's sprite: the afterimages, the right-click pointer,
// the pull line, the flame direction and the time gauge before the figure; the aim arrow and the
// sparks and shockwaves of its effects after it. It belongs to the character-sprite drawing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/game/drawing/character_sprite.h"

// The character's pixel point: ((precise - scroll) / 64) each way, truncated toward zero.
struct PixelPoint {
    std::int32_t x = 0, y = 0;
};

// The whole graphic of effect file `name`, loaded through the cache the first time it is asked
// for; -1 once it failed (it is not asked for again while the sprite lives).
GraphicHandle EffectGraphic(std::int32_t& slot, const std::string& name, const MapDrawLinks& links);

void DrawPlayerExtrasBefore(CharacterSprite& sprite, const MapCharacter& player, PixelPoint point,
                            const MapDrawLinks& links);
void DrawPlayerExtrasAfter(CharacterSprite& sprite, const MapCharacter& player, PixelPoint point,
                           const MapDrawLinks& links);
