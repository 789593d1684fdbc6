// The hero: construction, placement and the view, followers, steps and the save segment.
#include "engine/characters/hero.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/save_buffer.h"
#include "engine/characters/character_moves.h"
#include "engine/characters/character_placement.h"
#include "engine/characters/character_segment.h"
#include "engine/characters/current_map.h"
#include "engine/characters/direction_offset.h"
#include "engine/characters/hero_trail.h"
#include "engine/characters/map_event.h"
#include "engine/characters/passability.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/map/map_arithmetic.h"
#include "engine/map/map_links.h"
#include "engine/map/segment_io.h"

namespace {

// The fewest bytes a character segment takes: what bounds a loaded follower count.
constexpr std::int64_t kSmallestCharacterSegment = 72;

// Half the 640 x 480 screen, and the screen, in precise units per unit of tile size (1280 x 16
// precise units are 320 pixels at the game's tile size of 16).
constexpr std::int64_t kHalfScreenWidth = 1280, kHalfScreenHeight = 960;
constexpr std::int64_t kScreenWidth = 2560, kScreenHeight = 1920;
// Where the hero stands in its cell once placed: 7 pixels down.
constexpr std::int64_t kPlacedDrop = 7 * 64;

// Followers are built as plain characters with passThrough and ignoresMap set; ignoresMap is what
// makes CanHeroMoveFrom accept any step of a follower at once.
void ConstructFollower(MapCharacter& follower, const MapSettings& settings)
{
    ConstructMapCharacter(follower, settings);
    follower.passThrough = 1;
    follower.ignoresMap = 1;
}

// The view's start on one axis: the cell's place less half the screen; on a bounded axis held
// between 0 and the map's far edge less the screen, 0 winning on a map smaller than the screen.
std::int32_t CentredScroll(std::int64_t cell, std::int64_t length, std::int64_t tile, std::int64_t halfScreen,
                           std::int64_t screen, bool loop)
{
    // Example at tile 16: cell 30 gives 30*64*16 - 1280*16 = 30720 - 20480 = 10240, so cell 30
    // sits at the screen's centre.
    std::int64_t scroll = cell * 64 * tile - halfScreen * tile;
    if (!loop) {
        // On a bounded axis of 100 cells the far bound is 102400 - 40960 = 61440; on a map exactly
        // one screen wide (40 cells at tile 16) it is 0.
        const std::int64_t far = length * 64 * tile - screen * tile;
        // min comes before max, so a negative far bound (a map smaller than the screen) ends at 0
        // rather than at the far bound.
        scroll = std::max<std::int64_t>(0, std::min(scroll, far));
    }
    // The 64-bit result is held to the 32-bit scroll field.
    return Saturate32(scroll);
}

}  // namespace

void ConstructHero(Hero& hero, const MapSettings& settings, std::int32_t shadowValue)
{
    ConstructMapCharacter(hero, settings);
    // assign replaces whatever followers the default member made with exactly kFollowerCount fresh
    // ones, each then constructed under the same settings.
    hero.followers.assign(kFollowerCount, MapCharacter{});
    for (MapCharacter& follower : hero.followers) {
        ConstructFollower(follower, settings);
    }
    hero.chipName.clear();
    hero.isPlayer = 1;
    hero.slideOnDiagonal = 1;
    // A single page option holding the low byte of the shadow number; UpdateHeroControl rewrites
    // this same entry from the interpreter's shadow value.
    hero.pageOptions.assign(1, static_cast<std::uint8_t>(shadowValue & 0xFF));
    // UpdateHeroControl compares shownShadow with the interpreter's shadow value each frame to
    // decide whether to rewrite the page option.
    hero.shownShadow = -1;
    hero.trailPushed = 0;
    hero.trailList.clear();
    hero.route.commands.clear();
    hero.trailPaused = 0;
    hero.pausedDirection = 0;
    hero.pairA = 0;
    hero.pairB = 0;
}

bool SaveHero(const Hero& hero, SaveBuffer& buffer)
{
    MapSegmentWriter writer(buffer);
    if (!SaveCharacter(hero, buffer)) {
        return false;
    }
    // The count is written unsigned but kept within INT32_MAX, so the loader's signed count reads
    // it back unchanged.
    if (hero.followers.size() > static_cast<std::size_t>(INT32_MAX)) {
        buffer.SetOverflow();
        return false;
    }
    if (!buffer.WriteU32(static_cast<std::uint32_t>(hero.followers.size()))) {
        return false;
    }
    for (const MapCharacter& follower : hero.followers) {
        if (!SaveCharacter(follower, buffer)) {
            return false;
        }
    }
    // The order here (character, count, followers, pause flag, pushed flag, trail) is the order
    // LoadHero reads, and the two must change together.
    return writer.U8(hero.trailPaused) && writer.U8(hero.trailPushed) && writer.I32List(hero.trailList) &&
           !buffer.Overflow();
}

bool LoadHero(Hero& hero, SaveBuffer& buffer, const CurrentMap& map)
{
    MapSegmentReader reader(buffer);
    const auto fail = [&buffer] {
        buffer.SetOverflow();
        return false;
    };
    // Precise positions are worked out from the loaded cells with CellToPrecise, replacing
    // whatever precise values the character load left.
    const auto place = [&map](MapCharacter& character) {
        character.preciseX = CellToPrecise(map, character.cellX);
        character.preciseY = CellToPrecise(map, character.cellY);
    };
    if (!LoadCharacter(hero, buffer)) {
        return fail();
    }
    place(hero);
    std::int32_t count = 0;
    // Each follower needs at least 72 bytes, so a count that cannot fit in the bytes left fails
    // here, before the resize below allocates anything.
    if (!reader.Count(count, kSmallestCharacterSegment)) {
        return fail();
    }
    // The follower list takes the stored count, which may be more or fewer than five.
    hero.followers.resize(static_cast<std::size_t>(count));
    for (MapCharacter& follower : hero.followers) {
        if (!LoadCharacter(follower, buffer)) {
            return fail();
        }
        place(follower);
    }
    if (!reader.U8(hero.trailPaused) || !reader.U8(hero.trailPushed) || !reader.I32List(hero.trailList)) {
        return fail();
    }
    return true;
}

void PlaceHero(CurrentMap& map, Hero& hero, std::int32_t x, std::int32_t y)
{
    PlaceCharacterAtCell(map, hero, x, y);
    // The drop is 7 pixels at 64 precise units a pixel, 448 units, added after
    // PlaceCharacterAtCell has set the cell's position.
    hero.preciseY = Saturate32(static_cast<std::int64_t>(hero.preciseY) + kPlacedDrop);
    hero.velocityX = 0;
    hero.velocityY = 0;
    ScrollToHero(map, hero, x, y);
}

void ScrollToHero(CurrentMap& map, Hero& hero, std::int32_t x, std::int32_t y)
{
    hero.velocityX = 0;
    hero.velocityY = 0;
    const std::int64_t tile = MapTileSize(map);
    // loopX or loopY on the map selects the unbounded centring for that axis.
    map.scrollX = CentredScroll(x, GetMapWidth(map), tile, kHalfScreenWidth, kScreenWidth, map.loopX != 0);
    map.scrollY = CentredScroll(y, GetMapHeight(map), tile, kHalfScreenHeight, kScreenHeight, map.loopY != 0);
}

void ResetFollowers(Hero& hero)
{
    for (MapCharacter& follower : hero.followers) {
        follower.cellX = hero.cellX;
        follower.cellY = hero.cellY;
        follower.preciseX = hero.preciseX;
        follower.preciseY = hero.preciseY;
    }
    // The trail is rebuilt at its full length of zero entries, not just cleared.
    hero.trailList.assign(kHeroTrailLength, 0);
}

std::optional<HeroOffset> OffsetFromHero(const CurrentMap& map, const MapCharacter& character)
{
    const Hero* hero = map.links.hero;
    if (hero == nullptr) {
        return std::nullopt;
    }
    // The subtraction is done in 64 bits, so no two 32-bit cells can overflow it.
    return HeroOffset{static_cast<std::int64_t>(character.cellX) - hero->cellX,
                      static_cast<std::int64_t>(character.cellY) - hero->cellY};
}

bool CanHeroMoveFrom(const CurrentMap& map, const MapCharacter& character, std::int64_t x, std::int64_t y,
                     std::int32_t d, bool dragging)
{
    if (character.ignoresMap != 0) {
        return true;
    }
    // Example: direction 9 with step length 2 from (5, 5) tests cell (7, 3).
    const DirectionStep o = DirectionOffset(d);
    const std::int64_t s = character.stepLength;
    if (!IsCellInRange(map, x + o.dx * s, y + o.dy * s)) {
        return false;
    }
    // The range test comes before this, so even a drag cannot step the hero off the map.
    if (dragging) {
        return true;
    }
    return CanMoveFrom(map, character, x, y, d);
}

bool TouchEventsAt(CurrentMap& map, const Hero& hero, std::int64_t x, std::int64_t y)
{
    if (IsInterpreterBusy(map.links.mainInterpreter)) {
        return false;
    }
    bool asked = false;
    for (MapEvent& event : map.events) {
        if (event.triggerKind != kTriggerBump && event.triggerKind != kTriggerBumpOrStand) {
            continue;
        }
        // Events qualify in a three-cell column band, x - 1 to x + 1.
        if (event.cellX < x - 1 || event.cellX > x + 1) {
            continue;
        }
        const bool row = event.cellY == y || (event.tall != 0 && event.cellY == y + 1) ||
                         (hero.tall != 0 && event.cellY == y - 1);
        // A jumping event or one the map lets characters walk through is never asked to start.
        if (!row || IsJumping(event) || IsEventWalkable(map, event)) {
            continue;
        }
        RequestEventStart(event);
        asked = true;
    }
    return asked;
}

void HeroStep(CurrentMap& map, Hero& hero, std::int32_t d, bool faceFirst, bool dragging)
{
    if (!CanHeroMoveFrom(map, hero, hero.cellX, hero.cellY, d, dragging)) {
        const DirectionStep o = DirectionOffset(d);
        const std::int64_t s = hero.stepLength;
        std::int64_t ty = hero.cellY + o.dy * s;
        // Example: a tall hero on row 10 stepping up by 1 touches row 8 instead of row 9.
        if (o.dy < 0 && s == 1 && hero.tall != 0) {
            ty -= 1;
        }
        TouchEventsAt(map, hero, hero.cellX + o.dx * s, ty);
    }
    // The character's own step runs whether or not the step was refused, after any touch requests.
    StepToward(map, hero, d, faceFirst);
}
