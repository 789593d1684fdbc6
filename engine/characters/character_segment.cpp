// A map character's save segment: one walk for both directions.
#include "engine/characters/character_segment.h"

#include "engine/characters/map_character.h"
#include "engine/map/segment_io.h"

namespace {

// The fields in the segment's order. The 16-bit fields are stored as their two bytes, signed
// or not; C is MapCharacter, const for the writer.
template <typename Io, typename C>
bool WalkCharacter(Io& io, C& c)
{
    return io.I32(c.id) && io.I32(c.cellX) && io.I32(c.cellY) && io.I32(c.savedWord) && io.U8(c.erased) &&
           io.I32(c.graphicNumber) && io.Text16(c.chipName) && io.I16(c.opacity) && io.U16(c.pageByte3) &&
           io.I16(c.direction) && io.I16(c.pattern) && io.U8(c.routeForced) && io.U8(c.passThrough) &&
           io.Route(c.route) && io.Route(c.keptRoute) && io.I16(c.moveType) && io.I16(c.moveSpeed) &&
           io.I16(c.moveInterval) && io.I16(c.animSpeed) && io.U16(c.routeIndex) && io.U16(c.keptRouteIndex) &&
           io.U8(c.directionFixed) && io.U8(c.onTop) && io.U8(c.haltedByEvent) && io.I32List(c.savedList);
}

}  // namespace

bool SaveCharacter(const MapCharacter& character, SaveBuffer& buffer)
{
    MapSegmentWriter writer(buffer);
    return WalkCharacter(writer, character) && !buffer.Overflow();
}

bool LoadCharacter(MapCharacter& character, SaveBuffer& buffer)
{
    MapSegmentReader reader(buffer);
    if (!WalkCharacter(reader, character)) {
        buffer.SetOverflow();
        return false;
    }
    return true;
}
