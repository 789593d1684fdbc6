// The stand-in save segments: see the header.
#include "engine/game/pending/save_segments.h"

#include "engine/base/save_walk.h"
#include "engine/data/event_command_io.h"
#include "engine/data/game_database.h"
#include "engine/game/game_session.h"
#include "engine/map/hero.h"

namespace {

constexpr std::int32_t kNoMap = -1;
// A graphic name longer than this is not one the game wrote.
constexpr std::size_t kLongestGraphicName = 255;
// The smallest character segment: every fixed field, an empty name, two empty routes, an empty
// saved list.
constexpr std::int64_t kSmallestCharacterBytes = 72;
// The smallest picture segment: its fixed fields and an empty text.
constexpr std::int64_t kSmallestPictureBytes = 4 + 1 + 1 + 2 + 1 + 2 + 8 + 4 + 32 + 24;

bool Route(SegmentWriter& io, const MoveRoute& route)
{
    WriteMoveRoute(io.Buffer(), route);
    return !io.Buffer().Overflow();
}

bool Route(SegmentReader& io, MoveRoute& route)
{
    if (!ReadMoveRoute(io.Buffer().Reader(), route)) {
        io.Buffer().SetOverflow();
        return false;
    }
    return true;
}

// One map character in the character layout. C is MapCharacter, const for the writer.
template <typename Io, typename C>
bool WalkCharacter(Io& io, C& c)
{
    return io.I32(c.id) && io.I32(c.cellX) && io.I32(c.cellY) && io.I32(c.savedWord) && io.U8(c.erased) &&
           io.I32(c.graphicNumber) && io.Text16(c.chipName) && io.I16(c.opacity) && io.U16(c.pageByte3) &&
           io.I16(c.direction) && io.I16(c.pattern) && io.U8(c.routeForced) && io.U8(c.passThrough) &&
           Route(io, c.route) && Route(io, c.keptRoute) && io.I16(c.moveType) && io.I16(c.moveSpeed) &&
           io.I16(c.moveInterval) && io.I16(c.animSpeed) && io.U16(c.routeIndex) && io.U16(c.keptRouteIndex) &&
           io.U8(c.directionFixed) && io.U8(c.onTop) && io.U8(c.haltedByEvent) && io.Count32(c.savedList, 4) &&
           io.I32s(c.savedList);
}

template <typename Io, typename H>
bool WalkHero(Io& io, H& hero)
{
    if (!WalkCharacter(io, hero) || !io.Count32(hero.followers, kSmallestCharacterBytes)) {
        return false;
    }
    for (auto& follower : hero.followers) {
        if (!WalkCharacter(io, follower)) {
            return false;
        }
    }
    return io.U8(hero.trailPaused) && io.U8(hero.trailPushed) && io.Count32(hero.trailList, 4) &&
           io.I32s(hero.trailList);
}

// Everything but the events, which the stand-in does not hold: the writer stores none, the
// reader reads what is stored into characters it drops.
template <typename Io, typename M>
bool WalkMapHead(Io& io, M& map)
{
    if (!io.I32(map.scrollX) || !io.I32(map.scrollY) || !io.Text32(map.chipGraphic, kLongestGraphicName)) {
        return false;
    }
    for (auto& name : map.autotileGraphics) {
        if (!io.Text32(name, kLongestGraphicName)) {
            return false;
        }
    }
    return io.Bytes32(map.flags);
}

bool DropStoredEvents(SegmentReader& io)
{
    std::vector<MapCharacter> events;
    if (!io.Count32(events, kSmallestCharacterBytes)) {
        return false;
    }
    MapCharacter dropped;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!WalkCharacter(io, dropped)) {
            return false;
        }
    }
    return true;
}

// A picture's fields in the picture layout, read and dropped.
bool DropStoredPicture(SegmentReader& io)
{
    std::int32_t number = 0, x = 0, y = 0, value = 0;
    std::int16_t anchor = 0, divisionsX = 0, divisionsY = 0;
    std::uint8_t erasing = 0, removed = 0, isText = 0;
    std::string text;
    if (!io.I32(number) || !io.U8(erasing) || !io.U8(removed) || !io.I16(anchor) || !io.U8(isText) ||
        !io.Text16(text) || !io.I32(x) || !io.I32(y) || !io.I16(divisionsX) || !io.I16(divisionsY)) {
        return false;
    }
    for (int i = 0; i < 8 + 6; ++i) {
        if (!io.I32(value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SaveCurrentMap(const MapSegmentStandIn& map, SaveBuffer& buffer)
{
    return WriteSegment(buffer, [&](SegmentWriter& io) {
        const std::vector<MapCharacter> noEvents;
        return io.I32(map.number) && WalkMapHead(io, map.map) && io.Count32(noEvents, kSmallestCharacterBytes) &&
               io.Count32(map.map.extraValues, 4) && io.I32s(map.map.extraValues);
    });
}

bool LoadCurrentMap(MapSegmentStandIn& map, SaveBuffer& buffer, bool reenter)
{
    return ReadSegment(buffer, [&](SegmentReader& io) {
        if (!io.I32(map.number)) {
            return false;
        }
        // Only a map the game has can be entered: another number is damaged data, refused
        // whether or not the map is entered now, so a state that reads into a record also
        // installs. -1 is a game with no map yet (a new game a slot rewrite made): the next
        // frame enters the start map.
        if (map.number < kNoMap || map.number >= GetDatabaseDataCount(GetSystemDatabase(), 0)) {
            return false;
        }
        if (reenter && map.number != kNoMap) {
            EnterMap(map.number);
        }
        return WalkMapHead(io, map.map) && DropStoredEvents(io) && io.Count32(map.map.extraValues, 4) &&
               io.I32s(map.map.extraValues);
    });
}

bool SaveHero(const Hero& hero, SaveBuffer& buffer)
{
    return WriteSegment(buffer, [&](SegmentWriter& io) { return WalkHero(io, hero); });
}

bool LoadHero(Hero& hero, SaveBuffer& buffer)
{
    return ReadSegment(buffer, [&](SegmentReader& io) { return WalkHero(io, hero); });
}

bool SavePictures(const PictureListStandIn&, SaveBuffer& buffer)
{
    return buffer.WriteI16(0);
}

bool LoadPictures(PictureListStandIn&, SaveBuffer& buffer)
{
    return ReadSegment(buffer, [&](SegmentReader& io) {
        std::int16_t count = 0;
        if (!io.I16(count) || !io.Buffer().Reader().CheckCount(count, kSmallestPictureBytes)) {
            return false;
        }
        for (std::int16_t i = 0; i < count; ++i) {
            if (!DropStoredPicture(io)) {
                return false;
            }
        }
        return true;
    });
}
