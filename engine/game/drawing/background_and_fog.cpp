// The background and the fog: loads by id, phases, and the four parts that tile the image.
#include "engine/game/drawing/background_and_fog.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr int kBackdropType = 13;
constexpr std::int32_t kScreenWidth = 640;
constexpr std::int32_t kScreenHeight = 480;

std::int64_t FloorMod(std::int64_t value, std::int64_t modulus)
{
    const std::int64_t rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The frame factor; never below 1, so it divides and multiplies safely.
std::int64_t FrameFactor(const MapDrawLinks& links)
{
    return std::max<std::int64_t>(links.map.links.words.frameFactor, 1);
}

// The image of data `id`, loaded whole into the drawer; none for an id below 0.
template <typename Drawer>
void LoadLayerImage(Drawer& drawer, const MapDrawLinks& links, std::int32_t id)
{
    drawer.group = -1;
    drawer.width = 2;
    drawer.height = 2;
    drawer.imageFreed = false;
    if (id < 0) {
        return;
    }
    const std::string name = GetDatabaseString(links.systemDatabase, kBackdropType, id, 0);
    // A data past the type's records answers "<<ERROR>>": no file by that name is read.
    if (!name.empty() && name != "<<ERROR>>") {
        const std::int32_t group = LoadGraphicGroup(links.cache, name, 1, 1, 0);
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (CachedImageSize(links.cache, group, width, height)) {
            drawer.group = group;
            drawer.width = width;
            drawer.height = height;
        }
    }
}

// The image branch shared by the background and the fog: the phase and image start over, the
// image of data `id` is loaded whole and its speeds go to `speeds` (two ints).
template <typename Drawer>
void LoadImageLayer(Drawer& drawer, const MapDrawLinks& links, std::int32_t id, std::int32_t* speeds)
{
    drawer.phaseX = 0;
    drawer.phaseY = 0;
    LoadLayerImage(drawer, links, id);
    if (id >= 0) {
        speeds[0] = GetDatabaseInt(links.systemDatabase, kBackdropType, id, 1);
        speeds[1] = GetDatabaseInt(links.systemDatabase, kBackdropType, id, 2);
    }
    drawer.loadedId = id;
}

// The phase after a frame: moved by `step`, kept in 0 to 8 x size - 1, then moved by the shake.
std::int32_t NextPhase(std::int32_t phase, std::int64_t size, std::int64_t step, std::int32_t shake)
{
    const std::int64_t span = 8 * size;
    return ToInt32(FloorMod(static_cast<std::int64_t>(phase) + span + step, span) + shake);
}

// The image at (px, py) and its three neighbours above and to the left, so that an image the size
// of the screen covers it whatever its phase.
void DrawTiled(const DrawCalls& calls, GraphicHandle graphic, std::int32_t px, std::int32_t py, std::int32_t width,
               std::int32_t height)
{
    constexpr std::int32_t kFarX = 8 * kScreenWidth;
    constexpr std::int32_t kFarY = 8 * kScreenHeight;
    calls.renderGraphicPart(px, py, 0, 0, kFarX - px, kFarY - py, graphic, 1, 0);
    calls.renderGraphicPart(0, 0, width - px, height - py, px, py, graphic, 1, 0);
    calls.renderGraphicPart(0, py, width - px, 0, px, kFarY - py, graphic, 1, 0);
    calls.renderGraphicPart(px, 0, 0, height - py, kFarX - px, py, graphic, 1, 0);
}

}  // namespace

void LoadBackground(BackgroundDrawer& drawer, const MapDrawLinks& links, bool plainColour)
{
    MainInterpreter& interpreter = links.interpreter;
    const std::int32_t id = interpreter.mapLayerA[0];
    if (!plainColour) {
        LoadImageLayer(drawer, links, id, &interpreter.mapLayerA[1]);
        return;
    }
    if (id >= 0) {
        drawer.colourRed = GetDatabaseInt(links.systemDatabase, kBackdropType, id, 3);
        drawer.colourGreen = GetDatabaseInt(links.systemDatabase, kBackdropType, id, 4);
        drawer.colourBlue = GetDatabaseInt(links.systemDatabase, kBackdropType, id, 5);
    } else {
        drawer.colourRed = 0;
        drawer.colourGreen = 0;
        drawer.colourBlue = 0;
    }
    drawer.colourId = id;
}

void DrawBackground(BackgroundDrawer& drawer, const MapDrawLinks& links)
{
    const MainInterpreter& interpreter = links.interpreter;
    const std::int32_t id = interpreter.mapLayerA[0];
    const DrawCalls& calls = links.calls;
    if (interpreter.effectLevel >= 1 && links.words.backgroundDetail == 0) {
        if (drawer.colourId != id) {
            LoadBackground(drawer, links, true);
        }
        calls.setBlendMode(0, 255);
        calls.renderBox(0, 0, kScreenWidth, kScreenHeight,
                        calls.nearestColour(drawer.colourRed, drawer.colourGreen, drawer.colourBlue), 1);
        return;
    }
    if (drawer.loadedId != id) {
        LoadBackground(drawer, links, false);
    } else if (drawer.imageFreed) {
        LoadLayerImage(drawer, links, id);
    }
    const GraphicHandle graphic = CachedGraphic(links.cache, drawer.group, 0);
    if (id < 0 || graphic == -1) {
        return;
    }
    const CurrentMap& map = links.map;
    const std::int64_t factor = FrameFactor(links);
    drawer.phaseX = NextPhase(drawer.phaseX, drawer.width,
                              static_cast<std::int64_t>(interpreter.mapLayerA[1]) * factor, map.shakeOffsetX);
    drawer.phaseY = NextPhase(drawer.phaseY, drawer.height,
                              static_cast<std::int64_t>(interpreter.mapLayerA[2]) * factor, map.shakeOffsetY);
    calls.setBlendMode(0, 255);
    DrawTiled(calls, graphic, drawer.phaseX / 8, drawer.phaseY / 8, drawer.width, drawer.height);
}

void LoadFog(FogDrawer& drawer, const MapDrawLinks& links)
{
    MainInterpreter& interpreter = links.interpreter;
    LoadImageLayer(drawer, links, interpreter.mapLayerB[0], &interpreter.mapLayerB[1]);
}

void DrawFog(FogDrawer& drawer, const MapDrawLinks& links)
{
    const MainInterpreter& interpreter = links.interpreter;
    if (interpreter.effectLevel >= 2) {
        return;
    }
    const std::int32_t id = interpreter.mapLayerB[0];
    if (drawer.loadedId != id) {
        LoadFog(drawer, links);
    } else if (drawer.imageFreed) {
        LoadLayerImage(drawer, links, id);
    }
    const GraphicHandle graphic = CachedGraphic(links.cache, drawer.group, 0);
    if (id < 0 || graphic == -1) {
        return;
    }
    const std::int32_t kind = interpreter.mapLayerValue64;
    const std::int32_t parameter = std::clamp(interpreter.mapLayerValue65, 0, 255);
    const int mode = kind < 1 ? 1 : kind == 1 ? 2 : kind == 2 ? 3 : 4;
    const DrawCalls& calls = links.calls;
    calls.setBlendMode(mode, parameter);

    const CurrentMap& map = links.map;
    const std::int64_t factor = FrameFactor(links);
    drawer.phaseX = NextPhase(drawer.phaseX, drawer.width, interpreter.mapLayerB[1] / factor, map.shakeOffsetX);
    drawer.phaseY = NextPhase(drawer.phaseY, drawer.height, interpreter.mapLayerB[2] / factor, map.shakeOffsetY);
    // The fog keeps its place on the map: its phase is taken against the scroll.
    const std::int64_t qx = FloorMod(static_cast<std::int64_t>(drawer.phaseX) - map.scrollX / 8, 8LL * drawer.width);
    const std::int64_t qy = FloorMod(static_cast<std::int64_t>(drawer.phaseY) - map.scrollY / 8, 8LL * drawer.height);
    DrawTiled(calls, graphic, static_cast<std::int32_t>(qx / 8), static_cast<std::int32_t>(qy / 8), drawer.width,
              drawer.height);
}

void ForgetBackgroundImage(BackgroundDrawer& drawer)
{
    drawer.group = -1;
    drawer.imageFreed = true;
}

void ForgetFogImage(FogDrawer& drawer)
{
    drawer.group = -1;
    drawer.imageFreed = true;
}
