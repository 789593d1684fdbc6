// The scene's sprites: one per character on the map (the hero, each follower, each map event in
// list order), made anew when a map is entered, after a load and when a game cycle's loop
// starts, with the effect state the sprite drawing keeps beside them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/game/drawing/character_sprite.h"

// The scroll in pixels that the frame hands the sprites before the map events move (x = scroll
// x / 64, y = (scroll y - 8) / 64); kept for the sprite drawing, which reads none of it today.
struct SpriteEffectState {
    std::int32_t scrollX = 0, scrollY = 0;
};

struct SpriteList {
    CharacterSprite hero;
    std::vector<CharacterSprite> followers;
    SpriteEffectState effects;
    std::array<std::int32_t, 10> values{-1, -1, 0, 0, 0, 0, 0, -1, 0, 0};
    std::array<std::int32_t, 6> moreValues{-1, -1, 0, 0, 0, 0};
    std::vector<CharacterSprite> events;
};

// The list for the characters now on the map, each sprite's sheet loaded.
SpriteList MakeSpriteList(const MapDrawLinks& links);

void SetSpriteEffectScroll(SpriteList& list, std::int32_t x, std::int32_t y);
