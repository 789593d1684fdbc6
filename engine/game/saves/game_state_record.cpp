// Game-state records and the body's segments in order.
#include "engine/game/saves/game_state_record.h"

#include <utility>

#include "engine/characters/current_map_segment.h"
#include "engine/data/database_file.h"
#include "engine/data/random_next.h"
#include "engine/game/pictures/picture_segment.h"
#include "engine/game/saves/save_file.h"

RecordVariables::RecordVariables(const DatabaseSet& databases, MainInterpreter& interpreter)
    : VariableStore(databases, interpreter)
{
    KeepWritesInOwnState();
}

RecordVariables& RecordVariables::operator=(const RecordVariables& other)
{
    static_cast<VariableValues&>(*this) = other;
    return *this;
}

RecordMap::Holder::Holder(MainInterpreter& interpreter, VariableStore& variables, const GameDatabase& systemDatabase)
    : map(MapLinks{words, mapWords, interpreter, variables, systemDatabase, commonEvents, commonEventScripts,
                   collision, MapSettings{}, {}})
{
}

RecordMap::RecordMap(MainInterpreter& interpreter, VariableStore& variables, const GameDatabase& systemDatabase)
    : holder_(std::make_unique<Holder>(interpreter, variables, systemDatabase))
{
}

RecordMap& RecordMap::operator=(const RecordMap& other)
{
    if (this == &other) {
        return *this;
    }
    // The fields the map's save segment holds (current_map_segment.h); nothing else of a
    // record's map is ever set.
    const CurrentMap& from = other.Map();
    CurrentMap& to = Map();
    to.links.words.mapNumber = from.links.words.mapNumber;
    to.scrollX = from.scrollX;
    to.scrollY = from.scrollY;
    to.chipGraphic = from.chipGraphic;
    to.autotileGraphics = from.autotileGraphics;
    to.flags = from.flags;
    to.extraValues = from.extraValues;
    ReplaceMapEvents(to, from.events);
    return *this;
}

GameStateRecord::GameStateRecord(GameDatabase& systemDatabase, GameDatabase& userDatabase)
    : variables(DatabaseSet{systemDatabase, userDatabase, database}, interpreter),
      replay(MakeReplayRecord(RandomNext(kRandomPeek))),
      map_(interpreter, variables, systemDatabase)
{
    // A new game's hero, as a game cycle makes it: a slot rewritten without a save holds the
    // same hero a new game would have saved, followers passing through everything.
    ConstructHero(hero, Map().links.settings, interpreter.shadowValue);
}

GameStateRecord::GameStateRecord(const GameStateRecord& other)
    : GameStateRecord(other.variables.Databases().systemDatabase, other.variables.Databases().userDatabase)
{
    *this = other;
}

GameStateParts GameStateRecord::Parts()
{
    return GameStateParts{Map(), interpreter, variables, hero, pictures, database, replay};
}

void GameStateRecord::Reset()
{
    const DatabaseSet databases = variables.Databases();
    *this = GameStateRecord(databases.systemDatabase, databases.userDatabase);
}

bool SerializeGameState(const GameStateParts& parts, SaveBuffer& buffer)
{
    return SaveCurrentMap(parts.map, buffer) && SaveInterpreter(parts.interpreter, buffer) &&
           parts.variables.SaveVariables(buffer) && SaveHero(parts.hero, buffer) &&
           SavePictures(parts.pictures, buffer) && SaveChangeableDatabase(parts.database, buffer) &&
           SaveReplaySection(buffer) && !buffer.Overflow();
}

bool BuildSaveFile(const GameStateParts& parts, std::string_view gameName, std::uint32_t calendarSeconds,
                   SaveBuffer& buffer)
{
    BeginSaveBody(buffer, gameName);
    if (!SerializeGameState(parts, buffer) || !EndSaveBody(buffer)) {
        return false;
    }
    WrapSaveFile(buffer, calendarSeconds);
    return true;
}

bool RestoreGameState(GameStateParts& parts, SaveBuffer& buffer, StateReading reading)
{
    const bool apply = reading == StateReading::kApply;
    return LoadCurrentMap(parts.map, buffer, apply) && LoadInterpreter(parts.interpreter, buffer) &&
           parts.variables.LoadVariables(buffer, apply) && LoadHero(parts.hero, buffer, parts.map) &&
           LoadPictures(parts.pictures, buffer, apply) && LoadChangeableDatabase(parts.database, buffer) &&
           LoadReplaySection(parts.replay, buffer) && !buffer.Overflow();
}

void ResetMainValuesInPlace(MainInterpreter& interpreter)
{
    MainInterpreter fresh;
    // The running part moves into the fresh interpreter and back: the child and the command list
    // keep their places in memory, so a script running in them is not pulled from under itself.
    static_cast<EventInterpreter&>(fresh) = std::move(static_cast<EventInterpreter&>(interpreter));
    interpreter = std::move(fresh);
}
