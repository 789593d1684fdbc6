// The map's draw order over the drawers and the sprites.
#include "engine/game/drawing/map_drawing.h"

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

MapView::MapView(const MapDrawLinks& drawLinks)
    : links(drawLinks), tileLayers(drawLinks.map), sprites(MakeSpriteList(drawLinks))
{
}

void RebuildSprites(std::unique_ptr<MapView>& view, const MapDrawLinks& links)
{
    view.reset();
    view = std::make_unique<MapView>(links);
}

void DrawMap(MapView& view)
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
    if (links.hooks.drawScreenTone) {
        links.hooks.drawScreenTone(0, 0);
    }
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
