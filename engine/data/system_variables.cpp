// System variables and system strings: values the store reads from and writes to the objects
// that own them. The main interpreter's are read here; the game system's, the hero's, the
// input's and the downloads' through the game layer's link.
#include <algorithm>

#include "engine/data/game_state_link.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"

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

}  // namespace

std::int32_t VariableStore::GetSystemVariable(std::int32_t n)
{
    MainInterpreter& m = Interpreter();
    if (std::int32_t* slot = PlainSlot(m, n)) {
        return *slot;
    }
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
    case 13: return m.commands.empty() ? 0 : 1;
    case 33: return m.effectLevel;
    case 78: return m.dragSensitivity;
    default: break;
    }
    std::int32_t value = -1;  // 14, 22 and every number without a value
    if (GameStateLink* link = GetGameStateLink()) {
        link->GetSystemVariable(n, value);
    }
    return value;
}

void VariableStore::SetSystemVariable(std::int32_t n, std::int32_t value)
{
    MainInterpreter& m = Interpreter();
    if (std::int32_t* slot = PlainSlot(m, n)) {
        *slot = value;
        return;
    }
    const auto low16 = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
    switch (n) {
    case 5: m.messageCursorX = low16; return;
    case 6: m.windowSize6 = low16; return;
    case 36: m.shadowValue = static_cast<std::int16_t>(low16); return;
    case 37: m.heroSlot37 = low16; return;
    case 40: m.windowSize40 = low16; return;
    case 41: m.windowSize41 = low16; return;
    case 14: m.flagC = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value)); return;
    case 33:
        m.effectLevel = value;
        // The effect level is the settings' own: the game layer keeps the level the exit writes
        // and the next game cycle starts with. A saved state's store keeps its write to itself.
        if (!ownStateOnly_) {
            if (GameStateLink* link = GetGameStateLink()) {
                link->SetSystemVariable(n, value);
            }
        }
        return;
    case 78: m.dragSensitivity = std::clamp(value, 0, 100); return;
    default: break;
    }
    // The rest belong to the game layer; read-only values and numbers without a value ignore
    // the write. A saved state's store never writes into the running game.
    if (ownStateOnly_) {
        ++droppedLiveWrites_;
        return;
    }
    if (GameStateLink* link = GetGameStateLink()) {
        link->SetSystemVariable(n, value);
    }
}

std::string VariableStore::GetSystemString(std::int32_t n)
{
    GameStateLink* link = GetGameStateLink();
    return link != nullptr ? link->GetSystemString(n) : std::string();
}
