// Game-state records and the body's segments in order.
#include "engine/game/saves/game_state_record.h"

#include <utility>

#include "engine/characters/current_map_segment.h"
#include "engine/data/database_file.h"
#include "engine/data/random_next.h"
#include "engine/game/pictures/picture_segment.h"
#include "engine/game/saves/save_file.h"

namespace {

// The variables of `from` into `to`, which keeps its own links.
void CopyVariables(VariableStore& to, const VariableStore& from)
{
    to.mapEventSelf = from.mapEventSelf;
    to.variableSets = from.variableSets;
    to.strings = from.strings;
    to.commonSelfNumbers = from.commonSelfNumbers;
    to.commonSelfStrings = from.commonSelfStrings;
}

}  // namespace

GameStateRecord::MapHolder::MapHolder(GameStateRecord& record, const GameDatabase& systemDatabase)
    : map(MapLinks{words, mapWords, record.interpreter, record.variables, systemDatabase, commonEvents,
                   commonEventScripts, collision, MapSettings{}, {}})
{
}

GameStateRecord::GameStateRecord(GameDatabase& systemDatabase, GameDatabase& userDatabase)
    : variables(DatabaseSet{systemDatabase, userDatabase, database}, interpreter),
      replay(MakeReplayRecord(RandomNext(kRandomPeek))),
      systemDatabase_(&systemDatabase),
      userDatabase_(&userDatabase),
      mapHolder_(std::make_unique<MapHolder>(*this, systemDatabase))
{
    variables.KeepWritesInOwnState();
    // A new game's hero, as a game cycle makes it: a slot rewritten without a save holds the
    // same hero a new game would have saved, followers passing through everything.
    ConstructHero(hero, Map().links.settings, interpreter.shadowValue);
}

GameStateRecord::GameStateRecord(const GameStateRecord& other)
    : interpreter(other.interpreter),
      database(other.database),
      variables(DatabaseSet{*other.systemDatabase_, *other.userDatabase_, database}, interpreter),
      hero(other.hero),
      pictures(other.pictures),
      replay(other.replay),
      systemDatabase_(other.systemDatabase_),
      userDatabase_(other.userDatabase_),
      mapHolder_(std::make_unique<MapHolder>(*this, *other.systemDatabase_))
{
    variables.KeepWritesInOwnState();
    CopyVariables(variables, other.variables);
    CopyMapFrom(other);
}

GameStateRecord& GameStateRecord::operator=(const GameStateRecord& other)
{
    if (this != &other) {
        CopyMapFrom(other);
        interpreter = other.interpreter;
        database = other.database;
        CopyVariables(variables, other.variables);
        hero = other.hero;
        pictures = other.pictures;
        replay = other.replay;
    }
    return *this;
}

void GameStateRecord::CopyMapFrom(const GameStateRecord& other)
{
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
}

GameStateParts GameStateRecord::Parts()
{
    return GameStateParts{Map(), interpreter, variables, hero, pictures, database, replay};
}

void GameStateRecord::Reset()
{
    *this = GameStateRecord(*systemDatabase_, *userDatabase_);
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
