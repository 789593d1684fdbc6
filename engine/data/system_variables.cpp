// System variables and system strings: values the store reads from and writes to the objects
// that own them (the main interpreter, the game system, the hero, the input state and the
// download state).
#include <algorithm>

#include "engine/data/main_interpreter.h"
#include "engine/data/map_event_view.h"
#include "engine/data/variable_store.h"
#include "engine/game/download_state.h"
#include "engine/game/game_system.h"
#include "engine/game/input_state.h"
#include "engine/map/hero.h"

namespace {

// The 32-bit slots of the main interpreter that read and write as they are.
std::int32_t* PlainSlot(MainInterpreter& m, std::int32_t n)
{
    switch (n) {
    case 0: return &m.systemSlot0;
    case 1: return &m.messageX;
    case 2: return &m.messageY;
    case 3: return &m.choiceX;
    case 4: return &m.choiceY;
    case 7: return &m.initialChoice;
    case 8: return &m.defaultFontSize;
    case 9: return &m.messageSpeed;
    case 10: return &m.messageDelay;
    case 11: return &m.textSlot11;
    case 15: return &m.keyRepeatDelay;
    case 16: return &m.keyRepeatInterval;
    case 17: return &m.choiceDecideSound;
    case 18: return &m.choiceCursorSound;
    case 19: return &m.choiceCancelSound;
    case 25: return &m.systemSlot25;
    case 26: return &m.frameCounterB;
    case 29: return &m.frameCounterA;
    case 30: return &m.frameCounterC;
    case 61: return &m.mapLayerB[0];
    case 62: return &m.mapLayerB[1];
    case 63: return &m.mapLayerB[2];
    case 64: return &m.mapLayerValue64;
    case 65: return &m.mapLayerValue65;
    case 66: return &m.mapLayerA[0];
    case 67: return &m.mapLayerA[1];
    case 68: return &m.mapLayerA[2];
    case 80: return &m.ceilingCounter;
    case 83: return &m.gaugeEnable;
    case 84: return &m.gaugeMode;
    case 85: return &m.gaugeUsed;
    case 86: return &m.aimArrowSwitch;
    case 90: return &m.gameMode;
    case 91: return &m.secondGaugeCounter;
    case 92: return &m.gaugeCapacity;
    default: return nullptr;
    }
}

// The game-system values that read and write as they are.
std::int32_t* GameSystemSlot(GameSystem& g, std::int32_t n)
{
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

}  // namespace

std::int32_t VariableStore::GetSystemVariable(std::int32_t n)
{
    MainInterpreter& m = Interpreter();
    GameSystem& game = GetGameSystem();
    if (std::int32_t* slot = PlainSlot(m, n)) {
        return *slot;
    }
    if (std::int32_t* slot = GameSystemSlot(game, n)) {
        return *slot;
    }
    const DownloadState& download = GetDownloadState();
    const InputState& input = GetInputState();
    switch (n) {
    case 5: return static_cast<std::int16_t>(m.messageCursorX);
    case 6: return static_cast<std::int16_t>(m.windowSize6);
    case 36: return m.shadowValue;
    case 37: return static_cast<std::int16_t>(m.heroSlot37);
    case 40: return static_cast<std::int16_t>(m.windowSize40);
    case 41: return static_cast<std::int16_t>(m.windowSize41);
    case 24: return m.systemSlot24;
    case 31: return m.frameCounterD;
    case 32: return m.systemSlot32;
    case 39: return m.textInputResult;
    case 12: return game.messageWindowOpen != 0 ? 1 : 0;
    case 13: return m.commands.empty() ? 0 : 1;
    case 20: return game.exportedCursor;
    case 21: return game.choiceText.empty() ? 0 : 1;
    case 23: {
        if (game.mapChangeRequested != 0) {
            return game.targetMap;
        }
        MapEventView* view = GetMapEventView();
        return view != nullptr ? view->CurrentMapNumber() : -1;
    }
    case 33: return m.effectLevel;
    case 43: return download.received;
    case 44: return download.total;
    case 45: return download.speed;
    case 46: return download.elapsed;
    case 47: return download.remaining;
    case 48: return download.state;
    case 52: case 53: case 54: return GetKeyConfig(input, n - 52, true);
    case 55: case 56: case 57: return GetKeyConfig(input, n - 55, false);
    case 71: return input.mouseX;
    case 72: return input.mouseY;
    case 73: return GetHero().velocityX;
    case 74: return GetHero().velocityY;
    case 75: return game.chargedPullX;
    case 76: return game.chargedPullY;
    case 77: return game.collided != 0 ? 1 : 0;
    case 78: return m.dragSensitivity;
    case 89: return game.nearEvent != 0 ? 1 : 0;
    default: return -1;  // 14, 22 and every number without a value
    }
}

void VariableStore::SetSystemVariable(std::int32_t n, std::int32_t value)
{
    MainInterpreter& m = Interpreter();
    GameSystem& game = GetGameSystem();
    if (std::int32_t* slot = PlainSlot(m, n)) {
        *slot = value;
        return;
    }
    if (std::int32_t* slot = GameSystemSlot(game, n)) {
        *slot = value;
        return;
    }
    InputState& input = GetInputState();
    const auto low16 = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
    switch (n) {
    case 5: m.messageCursorX = low16; break;
    case 6: m.windowSize6 = low16; break;
    case 36: m.shadowValue = static_cast<std::int16_t>(low16); break;
    case 37: m.heroSlot37 = low16; break;
    case 40: m.windowSize40 = low16; break;
    case 41: m.windowSize41 = low16; break;
    case 14: m.flagC = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value)); break;
    case 33: m.effectLevel = value; break;
    case 52: case 53: case 54: SetKeyConfig(input, value, n - 52, true); break;
    case 55: case 56: case 57: SetKeyConfig(input, value, n - 55, false); break;
    case 71:
        input.mouseX = value;
        input.prevMouseX = value;
        break;
    case 72:
        input.mouseY = value;
        input.prevMouseY = value;
        break;
    case 73: GetHero().velocityX = value; break;
    case 74: GetHero().velocityY = value; break;
    case 75:
        game.chargedPullX = value;
        GetHero().pairA = value;
        break;
    case 76:
        game.chargedPullY = value;
        GetHero().pairB = value;
        break;
    case 78: m.dragSensitivity = std::clamp(value, 0, 100); break;
    default: break;  // read-only values and numbers without a value
    }
}

std::string VariableStore::GetSystemString(std::int32_t n)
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
