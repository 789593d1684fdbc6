// The tile passes: the graphics loaded when the map's names change, then the cells in view.
#include "engine/game/drawing/tile_layer_drawer.h"

#include "engine/base/system_services.h"
#include "engine/characters/passability.h"
#include "media/media.h"

namespace {

constexpr int kColumnsVisited = 42;  // -1 to 40
constexpr int kRowsVisited = 32;     // -1 to 30
constexpr std::int32_t kAutotileBand = 100000;

std::int64_t FloorMod(std::int64_t value, std::int64_t modulus)
{
    const std::int64_t rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

// One group's handles, looked up once per pass.
struct GroupView {
    const GraphicHandle* handles = nullptr;
    std::int64_t count = 0;

    GraphicHandle At(std::int64_t element) const { return element >= 0 && element < count ? handles[element] : -1; }
};

GroupView ViewOf(const GraphicCache& cache, std::int32_t group)
{
    if (group < 0 || static_cast<std::size_t>(group) >= cache.handles.size()) {
        return {};
    }
    const std::vector<GraphicHandle>& list = cache.handles[static_cast<std::size_t>(group)];
    return {list.data(), static_cast<std::int64_t>(list.size())};
}

[[noreturn]] void EndOnBadTile(std::int32_t tile, int layer, std::int64_t x, std::int64_t y)
{
    std::string text = SJIS_TEXT("タイル番号が異常です=>");
    text += std::to_string(tile) + SJIS_TEXT(" 位置(Layer") + std::to_string(layer) + " X:" + std::to_string(x) +
            " Y:" + std::to_string(y) + ")";
    system_services::ShowMessageBox(text, "Error!");
    EndLibrary();
    system_services::ExitProcess(1);
}

// The chip graphic in cells of T, each autotile graphic in quarters of T / 2 with its frames.
void LoadTileGraphics(TileLayerDrawer& drawer, const MapDrawLinks& links)
{
    const CurrentMap& map = links.map;
    if (map.chipGraphic == drawer.chipGraphicName && map.autotileGraphics == drawer.autotileGraphicNames) {
        return;
    }
    drawer.chipGraphicName = map.chipGraphic;
    drawer.autotileGraphicNames = map.autotileGraphics;
    const std::int32_t tile = MapTileSize(map);
    // An empty name is never a file: nothing is read for it.
    drawer.chipGroup =
        map.chipGraphic.empty() ? -1 : LoadGraphicGroup(links.cache, map.chipGraphic, tile, tile, 1);
    for (int i = 0; i < kAutotileGraphicCount; ++i) {
        const std::string& name = map.autotileGraphics[static_cast<std::size_t>(i)];
        drawer.autotileLoaded[static_cast<std::size_t>(i)] = name.empty() ? 0 : 1;
        const std::int32_t group = name.empty() ? -1 : LoadGraphicGroup(links.cache, name, tile / 2, tile / 2, 1);
        drawer.autotileGroups[static_cast<std::size_t>(i)] = group;
        std::int32_t width = 0;
        std::int32_t height = 0;
        drawer.autotileFrames[static_cast<std::size_t>(i)] =
            CachedImageSize(links.cache, group, width, height) && tile > 0 ? width / tile : 0;
    }
}

}  // namespace

TileLayerDrawer::TileLayerDrawer(const CurrentMap& map)
{
    const MapData& data = map.mapData;
    const std::int32_t w = data.header.width;
    const std::int32_t h = data.header.height;
    // The copy is taken only when every layer holds the header's size, as the map reader makes it.
    bool whole = w >= 1 && h >= 1;
    for (const TileLayer& layer : data.tiles) {
        whole = whole && layer.size() == static_cast<std::size_t>(w);
        for (std::size_t x = 0; whole && x < layer.size(); ++x) {
            whole = layer[x].size() == static_cast<std::size_t>(h);
        }
    }
    if (whole) {
        width = w;
        height = h;
        tiles.reserve(static_cast<std::size_t>(kTileLayerCount) * static_cast<std::size_t>(w) *
                      static_cast<std::size_t>(h));
        for (const TileLayer& layer : data.tiles) {
            for (const std::vector<std::int32_t>& column : layer) {
                tiles.insert(tiles.end(), column.begin(), column.end());
            }
        }
    }
    upperChip.resize(map.flags.size());
    for (std::size_t i = 0; i < map.flags.size(); ++i) {
        upperChip[i] = (map.flags[i] & kChipUpper) != 0 ? 1 : 0;
    }
}

void DrawTileLayer(TileLayerDrawer& drawer, const MapDrawLinks& links, int pass)
{
    LoadTileGraphics(drawer, links);
    const CurrentMap& map = links.map;
    // Pass 1 takes the shake off a view that pass 0 already moved: twice the shake in all.
    drawer.viewX -= map.shakeOffsetX;
    drawer.viewY -= map.shakeOffsetY;
    const std::int32_t tile = MapTileSize(map);
    const std::int32_t cx0 = drawer.viewX / tile;
    const std::int32_t cy0 = drawer.viewY / tile;
    const std::int32_t ox = drawer.viewX % tile;
    const std::int32_t oy = drawer.viewY % tile;
    drawer.animStep = map.frameCounter / 15;
    links.calls.setBlendMode(0, 255);
    const std::int64_t w = drawer.width;
    const std::int64_t h = drawer.height;
    if (w < 1 || h < 1) {
        return;
    }

    // The map repeats on the screen: the cells in view wrap round its width and height.
    std::int64_t columnOf[kColumnsVisited];
    std::int64_t rowOf[kRowsVisited];
    for (int i = 0; i < kColumnsVisited; ++i) {
        columnOf[i] = FloorMod(static_cast<std::int64_t>(cx0) + i - 1, w);
    }
    for (int j = 0; j < kRowsVisited; ++j) {
        rowOf[j] = FloorMod(static_cast<std::int64_t>(cy0) + j - 1, h);
    }

    const GroupView chips = ViewOf(links.cache, drawer.chipGroup);
    GroupView autotiles[kAutotileGraphicCount];
    std::int64_t frames[kAutotileGraphicCount] = {};
    for (int a = 0; a < kAutotileGraphicCount; ++a) {
        const auto slot = static_cast<std::size_t>(a);
        // An autotile without its graphic or with no whole frame is skipped.
        if (drawer.autotileLoaded[slot] != 0 && drawer.autotileFrames[slot] >= 1) {
            autotiles[a] = ViewOf(links.cache, drawer.autotileGroups[slot]);
            frames[a] = drawer.autotileFrames[slot];
        }
    }
    const auto upperCount = static_cast<std::int64_t>(drawer.upperChip.size());
    const std::uint8_t* upper = drawer.upperChip.data();
    const std::uint8_t wanted = pass == 1 ? 1 : 0;
    const std::int32_t half = tile / 2;
    const DrawCalls& calls = links.calls;

    for (int layer = 0; layer < kTileLayerCount; ++layer) {
        for (int i = 0; i < kColumnsVisited; ++i) {
            const std::int32_t* column = drawer.tiles.data() + (layer * w + columnOf[i]) * h;
            const std::int32_t sx = (i - 1) * tile - ox;
            for (int j = 0; j < kRowsVisited; ++j) {
                const std::int32_t n = column[rowOf[j]];
                const std::int32_t sy = (j - 1) * tile - oy;
                if (n < kAutotileBand) {
                    if (n < 0) {
                        EndOnBadTile(n, layer, static_cast<std::int64_t>(cx0) + i - 1,
                                     static_cast<std::int64_t>(cy0) + j - 1);
                    }
                    // A chip past the flag list is not an upper chip.
                    const std::int64_t index = static_cast<std::int64_t>(n) + 8;
                    const std::uint8_t isUpper = index < upperCount ? upper[index] : 0;
                    if (isUpper != wanted) {
                        continue;
                    }
                    const GraphicHandle graphic = chips.At(static_cast<std::int64_t>(n) + 1);
                    if (graphic != -1) {
                        calls.renderGraphic(sx, sy, graphic, 1);
                    }
                    continue;
                }
                // Autotiles of graphic 2 to 8 only: 100000 up to 200000 is the empty tile, and
                // from 900000 up nothing is drawn.
                const std::int32_t k = n / kAutotileBand;
                if (k < 2 || k > 8) {
                    continue;
                }
                const std::uint8_t isUpper = k - 1 < upperCount ? upper[k - 1] : 0;
                const int a = k - 2;
                const std::int64_t f = frames[a];
                if (isUpper != wanted || f < 1) {
                    continue;
                }
                const GroupView& group = autotiles[a];
                const std::int64_t step = 2 * FloorMod(drawer.animStep, f);
                // Each quarter's pattern band comes from one digit of the tile number; a band past
                // the graphic's cells draws nothing. Elements are divisions + 1.
                const std::int64_t quarters[4] = {
                    step + 4 * f * ((n % 100000) / 1000) + 1,
                    step + 1 + 4 * f * ((n % 1000) / 100) + 1,
                    step + 2 * f + 4 * f * ((n % 100) / 10) + 1,
                    step + 1 + 2 * f + 4 * f * (n % 10) + 1,
                };
                for (int q = 0; q < 4; ++q) {
                    const GraphicHandle graphic = group.At(quarters[q]);
                    if (graphic != -1) {
                        calls.renderGraphic(sx + (q & 1) * half, sy + (q >> 1) * half, graphic, 1);
                    }
                }
            }
        }
    }
}
