// The main interpreter: the interpreter that runs the player's and the auto-started events,
// followed by the engine-wide values that commands, windows, drawing, input and system
// variables share. Made anew each game cycle; a fixed list of its values is the interpreter
// segment of every saved game state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/interpreter/event_interpreter.h"

class SaveBuffer;

class MainInterpreter : public EventInterpreter {
public:
    // `tileSize` is the engine's tile size; four window sizes and the default font size follow it.
    // Starts as the main interpreter at level 0; the game cycle gives it the common events
    // (StartMainInterpreter).
    explicit MainInterpreter(int tileSize = 16);

    std::uint8_t flagA = 0, flagB = 0;
    std::uint8_t flagC = 0;  // system variable 14 writes its low byte here; reads of 14 give -1
    std::int32_t frameCounterA = 0;  // system variable 29
    std::int32_t frameCounterB = 0;  // 26
    std::int32_t frameCounterC = 0;  // 30
    std::int32_t currentBgmId = -1, currentBgsId = -1;
    float speedFactor = 1.0f;
    std::int32_t frameCounterD = 0;  // 31, read only
    std::int32_t systemSlot32 = 0;   // 32, read only
    std::int32_t systemSlot0 = 0;    // 0
    std::int32_t messageX = -1, messageY = -1;  // 1, 2
    std::int32_t choiceX = -1, choiceY = -1;    // 3, 4
    std::int32_t choiceDecideSound = -1, choiceCursorSound = -1, choiceCancelSound = -1;  // 17-19
    std::int32_t initialChoice = 0;  // 7
    std::int16_t toneR = 0, toneG = 0, toneB = 0, targetR = 0, targetG = 0, targetB = 0;
    std::int16_t startR = 0, startG = 0, startB = 0;
    std::int16_t toneRemaining = -1, toneTotal = -1;
    std::int16_t flashR = 0, flashG = 0, flashB = 0;
    std::int16_t flashRemaining = -1, flashTotal = -1;
    std::int32_t systemSlot24 = 0;  // 24, read only: a saved game state's has-data flag
    std::int32_t effectLevel = 0;
    std::int32_t defaultFontSize = 12;  // 8
    std::int32_t mapLayerA[3] = {-1, 0, 0};  // 66, 67, 68
    std::int32_t mapLayerB[3] = {-1, 0, 0};  // 61, 62, 63
    std::int32_t mapLayerValue64 = 0;        // 64
    std::int32_t mapLayerValue65 = 255;      // 65
    std::int16_t shadowValue = 0;            // 36
    std::int32_t keyRepeatDelay = 16;        // 15
    std::int32_t keyRepeatInterval = 5;      // 16
    std::int32_t systemSlot25 = 0;           // 25
    std::uint8_t allowMovement = 0;
    std::uint16_t messageCursorX = 160;      // 5
    std::uint16_t windowSize6 = 68;          // 6
    std::uint8_t mapVisible = 1;
    std::uint16_t heroSlot37 = 2;            // 37
    std::int32_t textInputResult = 0;        // 39, read only
    std::int32_t textInputTarget = 0;
    std::int32_t textInputHandle = 0;
    std::string textInputText;
    std::uint16_t windowSize40 = 75;         // 40
    std::uint16_t windowSize41 = 200;        // 41
    std::int32_t messageSpeed = 120;         // 9
    std::int32_t textSlot11 = 1000000;       // 11
    std::int32_t messageDelay = 1;           // 10
    std::uint8_t choiceFrame = 1;
    std::int32_t heroGravity = 5;
    std::int32_t aimPreviewX = 0, aimPreviewY = 0, aimingFlag = 0;
    std::int32_t dragSensitivity = 50;       // 78
    std::int32_t ceilingCounter = 0;         // 80
    std::int32_t cameraLock = 0;
    std::int32_t gaugeActive = 0;
    std::int32_t gaugeCapacity = 0;          // 92
    std::int32_t gaugeUsed = 0;              // 85
    std::int32_t gaugeReady = 1;
    std::int32_t gaugeRamp = 0, gaugeLit = 0;
    std::int32_t gaugeMode = 0;              // 84
    std::int32_t gaugeEnable = 0;            // 83
    std::int32_t aimArrowSwitch = 0;         // 86
    std::int32_t gameMode = 0;               // 90
    std::int32_t spriteValue = 5;
    std::int32_t secondGaugeCounter = 0;     // 91
};

// The interpreter segment of a save: 187 bytes of the values above, never the running script.
// Save appends it (false when the buffer is full). Load reads it at the buffer's read cursor,
// testing before each field that it fits; when one does not, it sets the buffer's overflow
// flag and returns false, the fields read so far kept.
inline constexpr int kInterpreterSegmentBytes = 187;
bool SaveInterpreter(const MainInterpreter& interpreter, SaveBuffer& buffer);
bool LoadInterpreter(MainInterpreter& interpreter, SaveBuffer& buffer);
