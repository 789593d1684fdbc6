// The sprite list made from the characters on the map.
#include "engine/game/drawing/sprite_list.h"

// Makes the hero's sprite first, then one per follower and one per map event, each with its index.
// reserve sizes each vector once.
SpriteList MakeSpriteList(const MapDrawLinks& links)
{
    SpriteList list;
    list.hero = MakeCharacterSprite({SpriteOwner::Kind::kHero, 0}, links);
    const auto followers = static_cast<std::int32_t>(links.hero.followers.size());
    list.followers.reserve(static_cast<std::size_t>(followers));
    for (std::int32_t i = 0; i < followers; ++i) {
        list.followers.push_back(MakeCharacterSprite({SpriteOwner::Kind::kFollower, i}, links));
    }
    const auto events = static_cast<std::int32_t>(links.map.events.size());
    list.events.reserve(static_cast<std::size_t>(events));
    for (std::int32_t i = 0; i < events; ++i) {
        list.events.push_back(MakeCharacterSprite({SpriteOwner::Kind::kMapEvent, i}, links));
    }
    return list;
}

// Stores the two values in the list's effect state and does nothing else.
void SetSpriteEffectScroll(SpriteList& list, std::int32_t x, std::int32_t y)
{
    list.effects.scrollX = x;
    list.effects.scrollY = y;
}
