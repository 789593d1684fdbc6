// The player's extras: afterimages, pointer, pull line, flame, gauge, aim arrow and effects.
#include "engine/game/drawing/player_sprite_extras.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/system_services.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/game/screen/screen_effects.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::int64_t Magnitude(std::int32_t value)
{
    return value < 0 ? -static_cast<std::int64_t>(value) : value;
}

// The angle of (x, y) measured from straight up, clockwise, in 0 to 2 pi.
double AngleFromUp(std::int32_t x, std::int32_t y)
{
    double angle = std::atan2(static_cast<double>(x), -static_cast<double>(y));
    if (angle < 0.0) {
        angle += 2.0 * kPi;
    }
    return angle;
}

// A graphic turned about a point of it placed 15 pixels across and 23 up along the angle from
// the character's point, 8 pixels above it.
void DrawAlongAngle(const DrawCalls& calls, PixelPoint point, int centreX, int centreY, double scale, double angle,
                    GraphicHandle graphic)
{
    calls.renderGraphicRotatedAt(point.x + static_cast<int>(15.0 * std::sin(angle)),
                                 point.y - 8 - static_cast<int>(23.0 * std::cos(angle)), centreX, centreY, scale,
                                 angle, graphic, 1, 0);
}

// Draws trail slots 19 down to 1, so slot 1 ends up on top. Each higher slot gets a darker tint
// and a lower blend parameter.
void DrawAfterimages(const CharacterSprite& sprite, const MapCharacter& player, const MapDrawLinks& links)
{
    // A sprite with no sheet has no cells to take the afterimages from.
    if (sprite.sheet < 0) {
        return;
    }
    // A player that stood still over its whole history leaves no trail.
    const bool stoodStill = player.trailX[0] == player.trailX[1] && player.trailX[0] == player.trailX[19] &&
                            std::abs(static_cast<std::int64_t>(player.trailY[1]) - player.trailY[0]) <= 64 &&
                            std::abs(static_cast<std::int64_t>(player.trailY[19]) - player.trailY[0]) <= 64;
    if (stoodStill) {
        return;
    }
    const CurrentMap& map = links.map;
    const std::int64_t tile = MapTileSize(map);
    const DrawCalls& calls = links.calls;
    // The interpreter's spriteValue caps how many trail slots are drawn. With 5, only slots 1 to 5
    // appear; with 0 or less, none do.
    const std::int32_t count = links.interpreter.spriteValue;
    for (int i = 19; i >= 1; --i) {
        // A cell of 99 or less is skipped. Above that, the last two digits pick the sheet cell, so
        // 312 draws cell 12 and 300 (cell 0) is skipped below.
        if (i > count || player.trailCell[i] <= 99) {
            continue;
        }
        // Cells come from the trail the player's control wrote; one past the sheet draws nothing.
        const GraphicHandle graphic = CachedGraphic(links.cache, sprite.sheet, player.trailCell[i] % 100);
        if (player.trailCell[i] % 100 < 1 || graphic == -1) {
            continue;
        }
        // Worked: slot 1 gets colour (140, 145, 245) and blend 250; slot 6 gets (15, 45, 195) and
        // 225.
        calls.setBrightColour(165 - 25 * i, 165 - 20 * i, 255 - 10 * i);
        calls.setBlendMode(2, 255 - 5 * i);
        // Trail positions are precise units, 64 per pixel. The sprite sits half a tile right of
        // the point and a tile down, less its own offsets. E.g. trailX 6400, scroll 0, tile 16,
        // offsetX 8 gives 100 + 8 - 8 = 100.
        const std::int64_t x = (static_cast<std::int64_t>(player.trailX[i]) - map.scrollX) / 64 + tile / 2 - sprite.offsetX;
        const std::int64_t y =
            (static_cast<std::int64_t>(player.trailY[i]) - map.scrollY + 8) / 64 + tile - sprite.offsetY;
        calls.renderGraphic(ToInt32(x), ToInt32(y), graphic, 1);
    }
}

// Draws a line from the point to a spot a sixth of the hero's pair values away, with a ring there.
// pairA 60 and pairB -30 end it 10 pixels right and 5 up. Nothing is drawn when the switch is off
// or both values are 0.
void DrawPullLine(const MapDrawLinks& links, PixelPoint point)
{
    const Hero& hero = links.hero;
    if (links.words.pullLineSwitch != 1 || (hero.pairA == 0 && hero.pairB == 0)) {
        return;
    }
    const DrawCalls& calls = links.calls;
    const int endX = point.x + hero.pairA / 6;
    const int endY = point.y + hero.pairB / 6;
    const ColorValue dark = calls.nearestColour(60, 20, 20);
    const ColorValue light = calls.nearestColour(255, 120, 120);
    calls.setBlendMode(2, 250);
    // The dark 3-wide line and 6-pixel ring go first, so the light 1-wide line and 5-pixel ring
    // drawn over them keep a dark edge.
    calls.renderLine(point.x, point.y, endX, endY, dark, 3);
    calls.renderCircle(endX, endY, 6, dark, 1);
    calls.renderLine(point.x, point.y, endX, endY, light, 1);
    calls.renderCircle(endX, endY, 5, light, 0);
}

void DrawFlameDirection(CharacterSprite& sprite, const MapCharacter& player, PixelPoint point,
                        const MapDrawLinks& links, bool eventRuns)
{
    if (links.words.flameDirectionSwitch != 1 || eventRuns) {
        return;
    }
    const GraphicHandle graphic =
        EffectGraphic(sprite.flameGraphic, SJIS_TEXT("CharaChip\\エフェクト・火炎方向.png"), links);
    if (graphic == -1) {
        return;
    }
    // The velocity gives the angle. With the horizontal switch on it snaps to pi/2 for a positive
    // x velocity and to 3 pi/2 otherwise, zero included.
    double angle = AngleFromUp(player.velocityX, player.velocityY);
    if (links.words.flameHorizontalSwitch == 1) {
        angle = player.velocityX > 0 ? kPi / 2 : 3 * kPi / 2;
    }
    links.calls.setBlendMode(1, 170);
    DrawAlongAngle(links.calls, point, 30, 200, 1.0, angle, graphic);
}

void DrawGauge(CharacterSprite& sprite, PixelPoint point, const MapDrawLinks& links)
{
    const MainInterpreter& interpreter = links.interpreter;
    if (interpreter.gaugeLit != 1) {
        return;
    }
    const GraphicHandle circle = EffectGraphic(sprite.gaugeCircle, SJIS_TEXT("Picture\\[ケル]ゼフィルコア円.png"), links);
    const GraphicHandle longHand =
        EffectGraphic(sprite.gaugeLongHand, SJIS_TEXT("Picture\\[ケル]ゼフィルコア長針.png"), links);
    const GraphicHandle shortHand =
        EffectGraphic(sprite.gaugeShortHand, SJIS_TEXT("Picture\\[ケル]ゼフィルコア短針.png"), links);
    const bool selfRunning = interpreter.gaugeMode == 1;
    const std::int64_t ramp = interpreter.gaugeRamp;
    double scale = 1.0;
    // At ramp 30 or more the gauge is fully grown: blend 52 when self-running, 105 otherwise, at
    // scale 1. Below 30 it grows: ramp 10 gives (255 - 50) x 7 / 10 = 143 self-running or 205
    // otherwise, at scale 0.33.
    std::int64_t parameter = selfRunning ? 52 : 105;
    if (ramp < 30) {
        parameter = (255 - 5 * ramp) * (selfRunning ? 7 : 10) / 10;
        scale = static_cast<double>(ramp) * 0.033;
    }
    const DrawCalls& calls = links.calls;
    calls.setBlendMode(2, ToInt32(parameter));
    // A negative use counts as none, except for the circle once the gauge has grown full.
    const double used = std::max(interpreter.gaugeUsed, 0);
    const double circleUsed = ramp < 30 ? used : static_cast<double>(interpreter.gaugeUsed);
    const int x = point.x;
    const int y = point.y - 8;
    if (circle != -1) {
        // The circle turns by a negative angle of pi/50 per unit used, against the hands: 25 used
        // is a quarter turn.
        calls.renderGraphicRotatedAt(x, y, 85, 85, scale, -circleUsed * kPi / 50.0, circle, 1, 0);
    }
    if (longHand != -1) {
        // The long hand starts a quarter turn on (pi/2). It makes a full turn every 20 used when
        // self-running and every 11 otherwise.
        const double divisor = selfRunning ? 10.0 : 5.5;
        calls.renderGraphicRotatedAt(x, y, 85, 85, scale, used * kPi / divisor + kPi / 2, longHand, 1, 0);
    }
    // A capacity of 0 gives the short hand no angle: it is not drawn.
    if (shortHand != -1 && interpreter.gaugeCapacity != 0) {
        // The short hand turns once per gaugeCapacity used: with a capacity of 60, 15 used is a
        // quarter turn.
        calls.renderGraphicRotatedAt(x, y, 85, 85, scale, used * 2.0 * kPi / interpreter.gaugeCapacity, shortHand,
                                     1, 0);
    }
}

// Takes the interpreter by reference because a short preview is cleared here. Once both parts are
// set to 0, later calls return at the first check unless something writes them again.
void DrawAimArrow(CharacterSprite& sprite, PixelPoint point, const MapDrawLinks& links)
{
    MainInterpreter& interpreter = links.interpreter;
    if (interpreter.aimArrowSwitch != 1 || (interpreter.aimPreviewX == 0 && interpreter.aimPreviewY == 0)) {
        return;
    }
    const GraphicHandle aiming =
        EffectGraphic(sprite.arrowGraphic, SJIS_TEXT("CharaChip\\エフェクト・進行方向.png"), links);
    const GraphicHandle moving =
        EffectGraphic(sprite.arrowGraphic2, SJIS_TEXT("CharaChip\\エフェクト・進行方向2.png"), links);
    // The angle is taken before the clearing. On the frame a preview is cleared, the arrow still
    // points its way, but at scale 0.
    const double angle = AngleFromUp(interpreter.aimPreviewX, interpreter.aimPreviewY);
    double least = 0.1;
    if (Magnitude(interpreter.aimPreviewX) < 30 && Magnitude(interpreter.aimPreviewY) < 30) {
        interpreter.aimPreviewX = 0;
        interpreter.aimPreviewY = 0;
        least = 0.0;
    }
    const std::int64_t largest = std::max(Magnitude(interpreter.aimPreviewX), Magnitude(interpreter.aimPreviewY));
    // Scale is the larger part over 960, at least 0.1 for a kept preview: 480 gives 0.5, and 50
    // gives 0.1 rather than 0.052.
    const double scale = std::max(static_cast<double>(largest) / 960.0, least);
    const bool isAiming = interpreter.aimingFlag == 1;
    const GraphicHandle graphic = isAiming ? aiming : moving;
    if (graphic == -1) {
        return;
    }
    // Aiming picks the first graphic at blend 170, otherwise the second at 90. Both use pivot (80,
    // 140).
    links.calls.setBlendMode(1, isAiming ? 170 : 90);
    DrawAlongAngle(links.calls, point, 80, 140, scale, angle, graphic);
}

void DrawEffects(CharacterSprite& sprite, const MapCharacter& player, const MapDrawLinks& links)
{
    const CurrentMap& map = links.map;
    const DrawCalls& calls = links.calls;
    const std::vector<std::int32_t>& effects = player.effectList;
    // effectList is read in triples of code, x and y in precise units. A trailing one or two
    // values are ignored, and codes outside both ranges draw nothing.
    for (std::size_t i = 0; i + 2 < effects.size(); i += 3) {
        const std::int32_t code = effects[i];
        const auto x = ToInt32((static_cast<std::int64_t>(effects[i + 1]) - map.scrollX) / 64);
        const auto y = ToInt32((static_cast<std::int64_t>(effects[i + 2]) - map.scrollY) / 64);
        if (code >= 10000 && code < 20000) {
            calls.setBlendMode(2, 255);
            // Codes 10000 to 19999 draw a circle whose radius is the last four digits over 100:
            // 11250 gives 1250 / 100 = 12.
            calls.renderCircle(x, y, (code % 10000) / 100, calls.nearestColour(80, 80, 255), 1);
        } else if (code >= 2000000 && code < 3000000) {
            const GraphicHandle graphic =
                EffectGraphic(sprite.shockwaveGraphic, SJIS_TEXT("CharaChip\\エフェクト・衝撃波.png"), links);
            if (graphic == -1) {
                continue;
            }
            // Worked: code 2315240 has hundred-thousands digit 3 and last two digits 40, so scale
            // is 3 x 0.07 + 40 x 0.016 = 0.85. The angle is 23152 % 1000 = 152, over 100, giving
            // 1.52 radians.
            const double scale = ((code % 1000000) / 100000) * 0.07 + (code % 100) * 0.016;
            const double angle = ((code / 100) % 1000) / 100.0;
            calls.renderGraphicRotated(x, y, scale, angle, graphic, 1, 0);
        }
    }
}

}  // namespace

// The slot is an int the sprite keeps. kEffectNotLoaded loads through the cache once and stores
// the group or kEffectFailed. After that, a non-negative slot returns the group's element 0 and a
// negative one returns -1, with no new load.
GraphicHandle EffectGraphic(std::int32_t& slot, const std::string& name, const MapDrawLinks& links)
{
    if (slot == kEffectNotLoaded) {
        const std::int32_t group = LoadGraphicGroup(links.cache, name, 1, 1, 0);
        slot = group >= 0 ? group : kEffectFailed;
    }
    return slot >= 0 ? CachedGraphic(links.cache, slot, 0) : -1;
}

// Order matters: afterimages, then the tone reset, then pointer, pull line, flame and gauge, each
// setting its own blend mode before it draws.
void DrawPlayerExtrasBefore(CharacterSprite& sprite, const MapCharacter& player, PixelPoint point,
                            const MapDrawLinks& links)
{
    // Read once, so the pointer and the flame see the same busy state.
    const bool eventRuns = IsInterpreterBusy(links.interpreter);
    DrawAfterimages(sprite, player, links);
    // The afterimages' bright colours give way to the dark tone's again.
    DrawScreenTone(links.calls, links.interpreter, false, false);
    // The pointer shows only while the map's nearEvent word is nonzero and no event runs. It is
    // placed 25 pixels left of and 65 above the point.
    if (links.map.links.mapWords.nearEvent != 0 && !eventRuns) {
        const GraphicHandle pointer = EffectGraphic(sprite.pointerGraphic, SJIS_TEXT("picture\\右クリック.png"), links);
        if (pointer != -1) {
            links.calls.setBlendMode(0, 160);
            links.calls.renderGraphic(point.x - 25, point.y - 65, pointer, 1);
        }
    }
    DrawPullLine(links, point);
    DrawFlameDirection(sprite, player, point, links, eventRuns);
    DrawGauge(sprite, point, links);
}

void DrawPlayerExtrasAfter(CharacterSprite& sprite, const MapCharacter& player, PixelPoint point,
                           const MapDrawLinks& links)
{
    // Drawn after the figure: the arrow first, then the effects over it.
    DrawAimArrow(sprite, point, links);
    DrawEffects(sprite, player, links);
}
