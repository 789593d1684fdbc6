// Making a map character, its moving flags, and the halt and resume around an event.
#include "engine/characters/map_character.h"

#include "engine/characters/character_faces.h"
#include "engine/characters/character_placement.h"
#include "engine/characters/current_map.h"
#include "engine/map/map_links.h"

void ConstructMapCharacter(MapCharacter& character, const MapSettings& settings)
{
    // Resetting to a default-made character first leaves nothing from an earlier use; the diagonal
    // flag is set only here, so ApplyMapCharacterSettings alone never changes it.
    character = MapCharacter{};
    character.eightDirGraphics = settings.graphicDirections == 8 ? 1 : 0;
    ApplyMapCharacterSettings(character, settings);
}

void ApplyMapCharacterSettings(MapCharacter& character, const MapSettings& settings)
{
    character.tall = settings.tallCharacters == 1 ? 1 : 0;
    character.stepLength = settings.halfCells == 1 ? 2 : 1;
    // Pattern settings other than 3 or 5 leave patternBase and restPattern as they were.
    if (settings.patterns == 3) {
        character.patternBase = 1;
        character.restPattern = 1;
    } else if (settings.patterns == 5) {
        character.patternBase = 2;
        character.restPattern = 2;
    }
}

bool IsHaltedByEvent(const MapCharacter& character)
{
    return character.haltedByEvent != 0;
}

bool IsJumping(const MapCharacter& character)
{
    return character.jumpCounter > 0;
}

bool UpdateMovingFlag(const CurrentMap& map, MapCharacter& character)
{
    // Only an exact match of both precise coordinates with the cell's converted position counts as
    // standing; a 1/64-pixel difference on either axis sets moving.
    character.moving = (character.preciseX != CellToPrecise(map, character.cellX) ||
                        character.preciseY != CellToPrecise(map, character.cellY))
                           ? 1
                           : 0;
    return character.moving != 0;
}

bool WasOrIsMoving(MapCharacter& character)
{
    // Both are read before wasMoving is overwritten, so the stop frame still reports true: moving
    // 1 then 0 gives true and wasMoving 0, and the next call gives false.
    const bool result = character.moving != 0 || character.wasMoving != 0;
    character.wasMoving = character.moving;
    return result;
}

void ResetCharacterMotion(MapCharacter& character)
{
    character.animTimer = 0.0;
    character.keptDirection = 0;
    if (character.walkAnim != 0 || character.stepAnim != 0) {
        character.pattern = character.restPattern;
    }
}

void HaltCharacterForEvent(CurrentMap& map, MapCharacter& character)
{
    // Without this guard a second halt would keep the hero-facing direction in place of the
    // original one.
    if (character.haltedByEvent != 0) {
        return;
    }
    character.keptDirection = character.direction;
    FaceHero(map, character);
    character.haltedByEvent = 1;
}

void ResumeCharacterAfterEvent(MapCharacter& character)
{
    if (character.haltedByEvent == 0) {
        return;
    }
    character.haltedByEvent = 0;
    // After ResetCharacterMotion the kept direction is 0, so the resume leaves the direction as it
    // is.
    if (character.directionFixed == 0 && character.keptDirection != 0) {
        character.direction = static_cast<std::int16_t>(character.keptDirection);
    }
}

std::int32_t GetDrawPriority(const MapCharacter& character)
{
    return character.onTop != 0 ? 999 : 0;
}
