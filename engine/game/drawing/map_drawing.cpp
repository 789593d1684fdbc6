// The map's draw order over the drawers and the sprites.
#include "engine/game/drawing/map_drawing.h"

#include "engine/game/screen/screen_effects.h"

namespace {

CharacterSprite* SpriteOfOwner(SpriteList& sprites, std::int32_t owner)
{
    if (owner >= 0) {
        return static_cast<std::size_t>(owner) < sprites.events.size() ? &sprites.events[static_cast<std::size_t>(owner)]
                                                                         : nullptr;
    }
    if (owner == kHeroOwner) {
        return &sprites.hero;
    }
    if (owner <= kFollowerOwner) {
        const auto index = static_cast<std::size_t>(kFollowerOwner - owner);
        return index < sprites.followers.size() ? &sprites.followers[index] : nullptr;
    }
    return nullptr;
}

}  // namespace

MapDrawing::MapDrawing(const MapDrawLinks& drawLinks)
    : links(drawLinks), tileLayers(drawLinks.map), sprites(MakeSpriteList(drawLinks))
{
}

void RebuildSprites(std::unique_ptr<MapDrawing>& view, const MapDrawLinks& links)
{
    // New sprites hold no shadow: the party's, whose shadow numbers the old sprites had loaded,
    // load theirs again.
    links.hero.shownShadow = -1;
    for (MapCharacter& follower : links.hero.followers) {
        follower.shownShadow = -1;
    }
    // The sky and the fog go on where they were, at the speeds in force; their images come
    // from the cache again, which may have been emptied.
    BackgroundDrawer background;
    FogDrawer fog;
    const bool kept = view != nullptr;
    if (kept) {
        background = view->background;
        fog = view->fog;
    }
    view.reset();
    view = std::make_unique<MapDrawing>(links);
    if (kept) {
        view->background = background;
        view->fog = fog;
        ForgetBackgroundImage(view->background);
        ForgetFogImage(view->fog);
    }
}

void DrawMap(MapDrawing& view)
{
    const MapDrawLinks& links = view.links;
    const CurrentMap& map = links.map;
    view.tileLayers.viewX = map.scrollX / 64;
    view.tileLayers.viewY = map.scrollY / 64;
    DrawBackground(view.background, links);
    DrawTileLayer(view.tileLayers, links, 0);
    if (links.hooks.drawPictureLayer) {
        links.hooks.drawPictureLayer(0, 1);
    }
    // The bright colour of a dark tone darkens the characters and the upper chips.
    DrawScreenTone(links.calls, links.interpreter, false, false);
    BuildDrawOrder(view.drawOrder, map, links.hero);
    for (std::int32_t owner = NextDrawOwner(view.drawOrder); owner != kNoMoreOwners;
         owner = NextDrawOwner(view.drawOrder)) {
        if (CharacterSprite* sprite = SpriteOfOwner(view.sprites, owner)) {
            DrawCharacterSprite(*sprite, links);
        }
    }
    DrawTileLayer(view.tileLayers, links, 1);
    DrawFog(view.fog, links);
}
