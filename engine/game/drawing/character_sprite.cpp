// A character's sprite: sheet and shadow loads, the cell, the place, the blend and the draws.
#include "engine/game/drawing/character_sprite.h"

#include <algorithm>

#include "engine/characters/character_screen.h"
#include "engine/characters/passability.h"
#include "engine/game/drawing/player_sprite_extras.h"

namespace {

constexpr int kShadowType = 9;

// Saturates at the int32 limits instead of wrapping. Every coordinate worked out in 64 bits passes
// through this.
std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The sheet of the character's graphic: a chip of the tile set, or a sheet of 4 rows whose
// columns follow the name and the game's pattern setting.
void LoadSheet(CharacterSprite& sprite, const MapCharacter& character, const MapDrawLinks& links)
{
    // Records what was loaded, so LoadWhenChanged reloads only when the graphic number or name
    // differs.
    sprite.shownGraphicNumber = character.graphicNumber;
    sprite.shownName = character.chipName;
    const CurrentMap& map = links.map;
    const std::int32_t tile = MapTileSize(map);
    if (character.graphicNumber >= 0) {
        sprite.sheet = map.chipGraphic.empty() ? -1 : LoadGraphicGroup(links.cache, map.chipGraphic, tile, tile, 1);
        // Cell 0 is the whole image, as DrawHalfHidden takes it, so chip n is cell n + 1.
        sprite.cell = ToInt32(static_cast<std::int64_t>(character.graphicNumber) + 1);
        // The anchor is the tile's bottom centre.
        sprite.offsetX = tile / 2;
        sprite.offsetY = tile;
        // A half-hidden tile figure is cut in cells of T along the chip graphic's columns.
        sprite.cellWidth = tile;
        sprite.cellHeight = tile;
        const std::int32_t group = sprite.sheet;
        // Never below 1, because the cell arithmetic divides by the column count.
        sprite.columns = group >= 0 ? std::max(links.cache.columns[static_cast<std::size_t>(group)], 1) : 1;
        return;
    }
    const std::int32_t patterns = links.map.links.settings.patterns;
    sprite.nameMode = 0;
    // With patterns 3, a plain sheet has 6 columns and a "T.png" sheet has 8. A "TX.png" sheet has
    // 12, and without eight-direction graphics these halve to 3, 4 and 6.
    sprite.columns = 2 * patterns;
    if (character.chipName.empty()) {
        sprite.sheet = -1;
        sprite.shadowSheet = -1;
        return;
    }
    if (Contains(character.chipName, "T.png") || Contains(character.chipName, "T.PNG")) {
        sprite.nameMode = 1;
        sprite.columns = 2 * patterns + 2;
    }
    // This is tested after the "T" test, so a name holding both ends in mode 2.
    if (Contains(character.chipName, "TX.png") || Contains(character.chipName, "TX.PNG")) {
        sprite.nameMode = 2;
        sprite.columns = 4 * patterns;
    }
    if (character.eightDirGraphics == 0) {
        sprite.columns /= 2;
    }
    // A patterns setting of 0 or below would otherwise leave no column to divide by.
    sprite.columns = std::max(sprite.columns, 1);
    sprite.sheet = LoadGraphicGroup(links.cache, character.chipName, sprite.columns, 4, 0);
    std::int32_t width = 0;
    std::int32_t height = 0;
    // When the size cannot be read, the previous cell size stays.
    if (CachedImageSize(links.cache, sprite.sheet, width, height)) {
        sprite.cellWidth = width / sprite.columns;
        sprite.cellHeight = height / 4;
    }
    sprite.offsetX = sprite.cellWidth / 2 + 8;
    sprite.offsetY = sprite.cellHeight + 4;
}

// The shadow of the page's shadow number (an empty option list reads 0), from system database
// type 9, cut like the sheet.
void LoadShadow(CharacterSprite& sprite, MapCharacter& character, const MapDrawLinks& links)
{
    const std::int32_t option = character.pageOptions.empty() ? 0 : character.pageOptions[0];
    // The shadow is reloaded only when the page's shadow number changes and the character has a
    // sheet name.
    if (character.shownShadow == option || character.chipName.empty()) {
        return;
    }
    // The number is recorded before the setting and the name are checked. With shadows off, no
    // retry comes until the number changes.
    character.shownShadow = static_cast<std::int16_t>(option);
    sprite.shadowSheet = -1;
    if (links.shadowSetting != 1) {
        return;
    }
    const std::string name = GetDatabaseString(links.systemDatabase, kShadowType, option, 0);
    if (name.empty() || name == "<<ERROR>>") {
        return;
    }
    // The shadow is cut into the figure's columns, so DrawShadow can take the figure's cell from
    // it.
    sprite.shadowSheet = LoadGraphicGroup(links.cache, name, sprite.columns, 4, 0);
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (CachedImageSize(links.cache, sprite.shadowSheet, width, height)) {
        // The offsets are half of one cell's width and the full height of one row.
        sprite.shadowOffsetX = width / sprite.columns / 2;
        sprite.shadowOffsetY = height / 4;
    }
}

void LoadWhenChanged(CharacterSprite& sprite, MapCharacter& character, const MapDrawLinks& links)
{
    if (character.graphicNumber != sprite.shownGraphicNumber || character.chipName != sprite.shownName) {
        LoadSheet(sprite, character, links);
    }
    LoadShadow(sprite, character, links);
    // This is recomputed on every call, unlike the sheet.
    sprite.shadowOn = character.noShadow == 0 ? 1 : 0;
}

// The cell of the direction's row and the walking pattern: rows 0 down, 1 left, 2 right, 3 up,
// a diagonal in the right half of its row.
std::int64_t SheetCell(const CharacterSprite& sprite, MapCharacter& character)
{
    const std::int64_t d = character.direction;
    const std::int64_t p = character.pattern;
    const std::int64_t k = sprite.columns;
    const bool moving = WasOrIsMoving(character);
    const bool even = d % 2 == 0;
    // Even d: 2, 4, 6 and 8 give rows 0 to 3. Odd d: 1 and 3 give rows 0 and 1, and 7 and 9 give
    // rows 2 and 3.
    const std::int64_t row = even ? (d - 2) / 2 : d < 5 ? (d - 1) / 2 : (d - 3) / 2;
    // Cells count from 1. With k 6, d 8 is row 3, so the cell is 19.
    std::int64_t cell = row * k + 1;
    const bool diagonal = character.eightDirGraphics != 0 && !even;
    if (diagonal) {
        // With k 8, a diagonal moves 4 cells into the right half.
        cell += k / 2;
    }
    switch (sprite.nameMode) {
    case 1:
        // Standing shows the row's first cell, and walking shows cell + p + 1.
        return cell + (moving ? p + 1 : 0);
    case 2:
        if (character.eightDirGraphics != 0 && even) {
            return cell + p + (moving ? 3 : 0);
        }
        // With patterns 3 and no eight-direction graphics, k is 6. A moving pattern 1 then gives
        // cell + 1 + 1.
        return cell + p + (moving ? k / 4 : 0);
    default:
        return cell + p;
    }
}

void SetFigureBlend(const DrawCalls& calls, std::int32_t kind, std::int32_t opacity, std::int32_t divisor)
{
    // Half-hidden divides by 3, so 255 becomes 85.
    const std::int32_t value = opacity / divisor;
    // Kinds 1 to 3 take modes 2 to 4, the ones DrawFog uses for add, subtract and multiply.
    switch (kind) {
    case 1:
        calls.setBlendMode(2, value);
        return;
    case 2:
        calls.setBlendMode(3, value);
        return;
    case 3:
        calls.setBlendMode(4, value);
        return;
    default:
        // Only a full, undivided opacity gets mode 0. Every other value is drawn with mode 1 at
        // the reduced value.
        if (opacity == 255 && divisor == 1) {
            calls.setBlendMode(0, 255);
        } else {
            calls.setBlendMode(1, value);
        }
        return;
    }
}

void DrawShadow(const CharacterSprite& sprite, const MapDrawLinks& links)
{
    if (sprite.shadowSheet < 0 || links.shadowSetting != 1 || sprite.shadowOn == 0) {
        return;
    }
    // The shadow uses the figure's cell, so the shadow follows the direction and pattern.
    const GraphicHandle shadow = CachedGraphic(links.cache, sprite.shadowSheet, sprite.cell);
    if (shadow == -1) {
        return;
    }
    // The shadow shrinks as the figure rises above its ground line.
    const std::int64_t rise = static_cast<std::int64_t>(sprite.groundY) - sprite.screenY;
    const std::int64_t ox = sprite.shadowOffsetX;
    // With ox 16 and rise 40, a is 5 and b is 10. The shadow then spans 12 pixels instead of 32
    // and loses 5 pixels at the top and at the bottom.
    const std::int64_t a = std::min(ox / 2, rise / 8);
    const std::int64_t b = std::min(ox * 4 / 5, rise / 4);
    links.calls.renderGraphicStretched(ToInt32(sprite.screenX - 8 - ox + b), ToInt32(sprite.groundY - sprite.shadowOffsetY + a),
                                       ToInt32(sprite.screenX + ox - 8 - b), ToInt32(sprite.groundY - a), shadow, 1);
}

// The figure's lowest T / 2 rows at the divided opacity, the rest above at the full one.
void DrawHalfHidden(const CharacterSprite& sprite, const MapDrawLinks& links)
{
    const GraphicHandle whole = CachedGraphic(links.cache, sprite.sheet, 0);
    if (whole == -1) {
        return;
    }
    const std::int32_t half = MapTileSize(links.map) / 2;
    const std::int64_t k = std::max(sprite.columns, 1);
    const std::int64_t index = static_cast<std::int64_t>(sprite.cell) - 1;
    // With k 6, cell 9 is index 8, which is column 2, row 1.
    const std::int64_t sourceX = (index % k) * sprite.cellWidth;
    const std::int64_t sourceTop = (index / k) * sprite.cellHeight;
    const std::int32_t x = sprite.screenX - sprite.offsetX;
    const std::int32_t y = sprite.screenY - sprite.offsetY;
    const DrawCalls& calls = links.calls;
    // The lower strip is drawn under the blend the caller set with divisor 3.
    calls.renderGraphicPart(x, ToInt32(static_cast<std::int64_t>(y) + sprite.cellHeight - half), ToInt32(sourceX),
                            ToInt32(sourceTop + sprite.cellHeight - half), sprite.cellWidth, half, whole, 1, 0);
    // The blend is reset to the undivided opacity before the upper part is drawn.
    SetFigureBlend(calls, sprite.blendKind, sprite.opacity, 1);
    calls.renderGraphicPart(x, y, ToInt32(sourceX), ToInt32(sourceTop), sprite.cellWidth, sprite.cellHeight - half,
                            whole, 1, 0);
}

}  // namespace

MapCharacter* SpriteOwnerCharacter(const SpriteOwner& owner, const MapDrawLinks& links)
{
    // A negative index wraps in this cast, which is why each branch tests owner.index >= 0 first.
    const auto index = static_cast<std::size_t>(owner.index);
    switch (owner.kind) {
    case SpriteOwner::Kind::kHero:
        return &links.hero;
    case SpriteOwner::Kind::kFollower:
        return owner.index >= 0 && index < links.hero.followers.size() ? &links.hero.followers[index] : nullptr;
    case SpriteOwner::Kind::kMapEvent:
        return owner.index >= 0 && index < links.map.events.size() ? &links.map.events[index] : nullptr;
    }
    // This is reached for a kind value outside the three cases.
    return nullptr;
}

CharacterSprite MakeCharacterSprite(SpriteOwner owner, const MapDrawLinks& links)
{
    CharacterSprite sprite;
    sprite.owner = owner;
    if (MapCharacter* character = SpriteOwnerCharacter(owner, links)) {
        LoadWhenChanged(sprite, *character, links);
    }
    return sprite;
}

void DrawCharacterSprite(CharacterSprite& sprite, const MapDrawLinks& links)
{
    // A follower or event index past its list draws nothing and keeps the sprite as it is.
    MapCharacter* owner = SpriteOwnerCharacter(sprite.owner, links);
    if (owner == nullptr) {
        return;
    }
    MapCharacter& character = *owner;
    LoadWhenChanged(sprite, character, links);
    // Directions, patterns and cells come from saves and map pages: a cell outside the sheet is
    // simply not drawn.
    if (character.graphicNumber < 0) {
        sprite.cell = ToInt32(SheetCell(sprite, character));
    }

    const CurrentMap& map = links.map;
    // The shake moves the place, the figure and the ground line together, so the shadow's rise is
    // unchanged by it.
    sprite.screenX = GetCharacterScreenX(map, character) + map.shakeOffsetX;
    sprite.screenY = GetCharacterScreenY(map, character) + map.shakeOffsetY;
    sprite.groundY = GetCharacterGroundLine(map, character) + map.shakeOffsetY;
    sprite.priority = GetDrawPriority(character);
    sprite.opacity = character.opacity;
    sprite.blendKind = character.pageByte3;
    // This is the character's place against the scroll, divided by 64. It anchors the player
    // extras and the lock-on mark.
    const PixelPoint point{ToInt32((static_cast<std::int64_t>(character.preciseX) - map.scrollX) / 64),
                           ToInt32((static_cast<std::int64_t>(character.preciseY) - map.scrollY) / 64)};
    const DrawCalls& calls = links.calls;

    if (character.isPlayer != 0) {
        DrawPlayerExtrasBefore(sprite, character, point, links);
    } else {
        if (character.markHold != 0) {
            EffectGraphic(sprite.lockOnGraphic, SJIS_TEXT("boss\\ケルヴァリンロックオン.png"), links);
        }
        const GraphicHandle lockOn =
            sprite.lockOnGraphic >= 0 ? CachedGraphic(links.cache, sprite.lockOnGraphic, 0) : -1;
        // With timer 10, the mark is added at 135 and drawn at scale 1.34. As the timer drops, the
        // mark fades and grows.
        if (character.markTimer > 0 && lockOn != -1) {
            calls.setBlendMode(2, ToInt32(static_cast<std::int64_t>(character.markTimer) * 12 + 15));
            calls.renderGraphicRotated(point.x, point.y - 8, 2.0 - character.markTimer * 0.066, 0.0, lockOn, 1, 0);
        }
        // Every figure that is not the player is drawn 4 pixels lower. This also cuts 4 from its
        // shadow's rise.
        sprite.screenY += 4;
    }

    // A jumping character is never half-hidden, even over a flagged cell.
    const bool halfHidden = IsAreaFlagged(map, character.cellX, character.cellY) && !IsJumping(character);
    const std::int32_t divisor = halfHidden ? 3 : 1;
    SetFigureBlend(calls, sprite.blendKind, sprite.opacity, divisor);

    const GraphicHandle figure = CachedGraphic(links.cache, sprite.sheet, sprite.cell);
    // This is the screen with 64 pixels spare at each side, and 64 above and below.
    const bool onScreen =
        sprite.screenX >= -128 && sprite.screenX <= 704 && sprite.screenY >= -64 && sprite.screenY <= 544;
    // Cell 0 is the whole image, so only cells from 1 are figures.
    if (sprite.sheet >= 0 && sprite.cell >= 1 && figure != -1 && onScreen) {
        DrawShadow(sprite, links);
        if (!halfHidden) {
            calls.renderGraphic(sprite.screenX - sprite.offsetX, sprite.screenY - sprite.offsetY, figure, 1);
        } else {
            DrawHalfHidden(sprite, links);
        }
    }

    // Drawn after the figure, so the player's extras appear above it.
    if (character.isPlayer != 0) {
        DrawPlayerExtrasAfter(sprite, character, point, links);
    }
}
