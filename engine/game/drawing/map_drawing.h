// The map on the screen, once per drawn frame: the background, the lower tile pass, the pictures
// of the map layer, the screen tone, every character's sprite in draw order, the upper tile pass
// and the fog. The map view holds what the drawing keeps between frames; the scene makes its
// tiles and sprites anew (RebuildSprites) whenever the graphic cache was emptied or the
// characters changed: when a map is entered, after a load and when a cycle's loop starts.
#pragma once

#include <memory>

#include "engine/game/drawing/background_and_fog.h"
#include "engine/game/drawing/map_draw_links.h"
#include "engine/game/drawing/sprite_draw_order.h"
#include "engine/game/drawing/sprite_list.h"
#include "engine/game/drawing/tile_layer_drawer.h"

class MapDrawing {
public:
    explicit MapDrawing(const MapDrawLinks& drawLinks);
    MapDrawing(const MapDrawing&) = delete;
    MapDrawing& operator=(const MapDrawing&) = delete;

    MapDrawLinks links;
    TileLayerDrawer tileLayers;
    BackgroundDrawer background;
    FogDrawer fog;
    SpriteDrawOrder drawOrder;
    SpriteList sprites;
};

// The view made anew for the characters and the map as they are now: the tile layers, the draw
// order and the sprites (the hero's and the followers' shadows loaded again). The background and
// the fog of a view there was keep their ids, phases and speeds and take their images from the
// cache again when next drawn.
void RebuildSprites(std::unique_ptr<MapDrawing>& view, const MapDrawLinks& links);

// Draws the map and its characters. The view's place is the map's scroll in pixels.
void DrawMap(MapDrawing& view);
