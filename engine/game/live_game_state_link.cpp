// System variables, system strings and character properties kept by the game layer.
#include "engine/game/live_game_state_link.h"

#include <algorithm>

#include "engine/characters/current_map.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/game/game_session.h"
#include "engine/game/input/input_update.h"
#include "engine/game/settings_file.h"

namespace {

// The game-system values that read and write as they are.
std::int32_t* GameSystemSlot(GameSystem& g, std::int32_t n)
{
    // Numbers whose value is a plain game-system field. Get and set check these before their own
    // cases.
    switch (n) {
    case 69: return &g.backgroundDetail;
    case 79: return &g.controlMode;
    case 81: return &g.aimPreviewLimit;
    case 82: return &g.autoScroll;
    case 87: return &g.flameDirectionSwitch;
    case 88: return &g.flameHorizontalSwitch;
    default: return nullptr;
    }
}

// Properties 0 and 1 are the cell coordinates halved; the division truncates toward zero, so cellX
// 7 reads 3 and -3 reads -1.
std::int32_t ReadProperty(const MapCharacter& character, int property, std::int32_t eventId, bool isHero)
{
    switch (property) {
    case 0: return character.cellX / 2;
    case 1: return character.cellY / 2;
    case 2: return character.cellX;
    case 3: return character.cellY;
    case 4: return character.height;
    // The hero has no event entry, so properties 5 and 6 read 0 for it.
    case 5: return isHero ? 0 : GetScriptHost().TouchCounter(eventId);
    case 6: return isHero ? 0 : GetScriptHost().UpdateMovingFlag(eventId);
    default: return 0;
    }
}

void WriteProperty(MapCharacter& character, int property, std::int32_t value)
{
    // Doubling wraps rather than overflowing: the value comes from a script.
    const std::int32_t doubled = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 2u);
    switch (property) {
    case 0: character.cellX = doubled; break;
    case 1: character.cellY = doubled; break;
    case 2: character.cellX = value; break;
    case 3: character.cellY = value; break;
    case 4: character.height = value; break;
    // Properties 5 and up are read-only; a write to them changes nothing.
    default: break;
    }
}

// The hero's id gives the hero; any other id asks the script host for a map event, which may be
// null.
MapCharacter* FindCharacter(std::int32_t character)
{
    if (character == kHeroCharacter) {
        return &GetHero();
    }
    return GetScriptHost().FindMapEvent(character);
}

class LiveLink : public GameStateLink {
public:
    // Returns false for numbers handled nowhere here, leaving `value` untouched in that case.
    bool GetSystemVariable(std::int32_t n, std::int32_t& value) override
    {
        GameSystem& game = GetGameSystem();
        if (std::int32_t* slot = GameSystemSlot(game, n)) {
            value = *slot;
            return true;
        }
        const DownloadState& download = GetDownloadState();
        const InputState& input = GetInputState();
        switch (n) {
        case 12: value = game.messageWindowOpen != 0 ? 1 : 0; return true;
        case 20: value = game.exportedCursor; return true;
        case 21: value = game.choiceText.empty() ? 0 : 1; return true;
        // While a map change is pending, the target map is reported instead of the current one.
        case 23: {
            if (game.mapChangeRequested != 0) {
                value = game.targetMap;
                return true;
            }
            value = game.mapNumber;
            return true;
        }
        case 43: value = download.received; return true;
        case 44: value = download.total; return true;
        case 45: value = download.speed; return true;
        case 46: value = download.elapsed; return true;
        case 47: value = download.remaining; return true;
        case 48: value = download.state; return true;
        // 52 to 54 are the keyboard's decide, cancel and sub codes; 55 to 57 are the pad's as
        // 301-308, or 0.
        case 52: case 53: case 54: value = GetKeyConfig(input, n - 52, true); return true;
        case 55: case 56: case 57: value = GetKeyConfig(input, n - 55, false); return true;
        case 71: value = input.mouseX; return true;
        case 72: value = input.mouseY; return true;
        case 73: value = GetHero().velocityX; return true;
        case 74: value = GetHero().velocityY; return true;
        case 75: value = game.chargedPullX; return true;
        case 76: value = game.chargedPullY; return true;
        case 77: value = game.collided != 0 ? 1 : 0; return true;
        case 89: value = game.nearEvent != 0 ? 1 : 0; return true;
        default: return false;
        }
    }

    bool SetSystemVariable(std::int32_t n, std::int32_t value) override
    {
        GameSystem& game = GetGameSystem();
        if (std::int32_t* slot = GameSystemSlot(game, n)) {
            *slot = value;
            return true;
        }
        InputState& input = GetInputState();
        switch (n) {
        // The settings file keeps one digit: a level outside 0 to 5 would come back as another.
        case 33: EngineSettings().effectLevel = std::clamp(value, 0, 5); return true;
        // An out-of-range code shows an error box inside SetKeyConfig and changes nothing, yet the
        // number still counts as handled.
        case 52: case 53: case 54: SetKeyConfig(input, value, n - 52, true); return true;
        case 55: case 56: case 57: SetKeyConfig(input, value, n - 55, false); return true;
        // The replay flag decides whether the write also moves the real cursor.
        case 71: WriteMousePositionFromScript(input, false, value, Session().saveRun.replay.playing != 0); return true;
        case 72: WriteMousePositionFromScript(input, true, value, Session().saveRun.replay.playing != 0); return true;
        case 73: GetHero().velocityX = value; return true;
        case 74: GetHero().velocityY = value; return true;
        // 75 and 76 write both the game's value and the hero's matching field.
        case 75:
            game.chargedPullX = value;
            GetHero().pairA = value;
            return true;
        case 76:
            game.chargedPullY = value;
            GetHero().pairB = value;
            return true;
        default: return false;
        }
    }

    // Strings 1 to 3 are the keyboard key names and 4 to 6 the pad button names; any other number
    // gives an empty string.
    std::string GetSystemString(std::int32_t n) override
    {
        const InputState& input = GetInputState();
        if (n >= 1 && n <= 3) {
            return GetKeyConfigName(input, n - 1, true);
        }
        if (n >= 4 && n <= 6) {
            return GetKeyConfigName(input, n - 4, false);
        }
        return std::string();
    }

    std::int32_t ReadCharacterProperty(std::int32_t character, int property) override
    {
        const MapCharacter* found = FindCharacter(character);
        // A character that is not found reads 0 for every property.
        return found != nullptr ? ReadProperty(*found, property, character, character == kHeroCharacter) : 0;
    }

    void WriteCharacterProperty(std::int32_t character, int property, std::int32_t value) override
    {
        if (MapCharacter* found = FindCharacter(character)) {
            WriteProperty(*found, property, value);
            // The map is told after every write to a found character, a height-only change
            // included.
            NoteCharacterMoved(GetCurrentMap(), *found);
        }
    }
};

// Stateless: every answer comes from the live session.
LiveLink g_liveLink;

}  // namespace

// Returns the same file-level object on every call.
GameStateLink& LiveGameStateLink()
{
    return g_liveLink;
}
