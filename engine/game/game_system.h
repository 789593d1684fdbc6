// The game-system state: whether the cycle runs, returns to the title or ends, the pending
// message and choice texts, the window and transition flags, the map-change request and the
// words of the hero control. Made anew each game cycle and never saved.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/interpreter/script_words.h"
#include "engine/game/drawing/drawing_words.h"
#include "engine/game/windows/window_words.h"
#include "engine/map/map_words.h"
#include "media/media.h"

class EventInterpreter;

// The words every interpreter tests on every pass (the game state, the pause, the transition
// and scroll waits, ...) are its ScriptWords part, which the script host hands out; the words
// the current map shares with the characters and the system variables (restitution, landed,
// collided, auto-scroll, near event) are its MapWords part, which the map is handed; the words
// the map drawing reads (the background detail, the flame and pull-line switches) are its
// DrawingWords part, which the map view is handed; the texts and flags the message and choice
// commands share with the windows are its WindowWords part.
class GameSystem : public ScriptWords, public MapWords, public DrawingWords, public WindowWords {
public:
    std::string unusedText;
    std::string messageCommandText;
    std::string transitionText;
    std::uint8_t mapChangeRequested = 0;
    std::uint8_t transitionBytes[2] = {0, 0};
    std::int32_t targetMap = 0, targetX = 0, targetY = 0;
    std::int32_t targetDirection = 2;  // the hero's direction when the transfer was asked
    std::int32_t commandValues[4] = {0, 0, 0, 0};
    std::int32_t waiterValue = 0;
    std::uint8_t drawSuppress = 0;
    std::uint8_t fadePlain = 1;
    std::int32_t transitionCounter = 20, transitionTotal = 20;
    std::int32_t ruleGraphic = 0;
    GraphicHandle snapshotGraphic = -1;  // a 640x480 blank graphic once the scene makes it
    GraphicHandle frozenGraphic = -1;
    std::int32_t commandValue = 0;
    std::int32_t osPlatformId = 2;       // selects the text drawing's font-size adjustments
    std::int32_t perFrameCommandCount = 0;
    std::int32_t mouseLock = 1;
    std::int32_t frameTimes[5] = {0, 0, 0, 0, 0};
    std::int32_t lastValues[2] = {-1, -1};
};

// The live cycle's game system (the session's).
GameSystem& GetGameSystem();

// Record in the live game system the value a waiting interpreter gets from the choice window
// (its choiceWaitIndex) or the message window (its messageWaitMode), with the interpreter that
// waits; -1 and null when nobody waits. An interpreter that is reset, emptied or destroyed
// is forgotten as a waiter (ForgetWaiter), so a window closing later writes into nobody.
void SetChoiceWaiter(std::int32_t value, EventInterpreter* interpreter);
void SetMessageWaiter(std::int32_t value, EventInterpreter* interpreter);
// Clears every waiter of `game` that is `interpreter`.
void ForgetWaiter(GameSystem& game, const EventInterpreter* interpreter);
