// The interpreter segment of a save: its exact bytes for a fresh main interpreter, the bounded
// reads, and a round trip.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

// A fresh main interpreter with the tile size 16, field by field in segment order.
const std::vector<std::uint8_t> kFreshSegment = {
    0x00, 0x00,                                      // flagA, flagB
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // frameCounterA, frameCounterB
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // currentBgmId, currentBgsId -1
    0x00, 0x00, 0x80, 0x3F,                          // speedFactor 1.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // effectLevel, systemSlot0
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // messageX, messageY -1
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // choiceX, choiceY -1
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // choice decide and cursor sounds -1
    0xFF, 0xFF, 0xFF, 0xFF,                          // choice cancel sound -1
    0x00, 0x00, 0x00, 0x00,                          // initialChoice
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // toneR, toneG, toneB
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // targetR, targetG, targetB
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // startR, startG, startB
    0xFF, 0xFF, 0xFF, 0xFF,                          // toneRemaining, toneTotal -1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // flashR, flashG, flashB
    0xFF, 0xFF, 0xFF, 0xFF,                          // flashRemaining, flashTotal -1
    0x0C, 0x00, 0x00, 0x00,                          // defaultFontSize 12
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // mapLayerA -1 0 0
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // mapLayerB -1 0 0
    0x00, 0x00, 0x00, 0x00,                          // mapLayerValue64
    0xFF, 0x00, 0x00, 0x00,                          // mapLayerValue65 255
    0x00,                                            // allowMovement
    0x00, 0x00,                                      // shadowValue
    0x10, 0x00, 0x00, 0x00,                          // keyRepeatDelay 16
    0x05, 0x00, 0x00, 0x00,                          // keyRepeatInterval 5
    0xA0, 0x00,                                      // messageCursorX 160
    0x44, 0x00,                                      // windowSize6 68
    0x4B, 0x00,                                      // windowSize40 75
    0xC8, 0x00,                                      // windowSize41 200
    0x78, 0x00, 0x00, 0x00,                          // messageSpeed 120
    0x40, 0x42, 0x0F, 0x00,                          // textSlot11 1000000
    0x01, 0x00, 0x00, 0x00,                          // messageDelay 1
    0x01,                                            // choiceFrame
    0x32,                                            // dragSensitivity 50, its low byte
    0x00, 0x00, 0x00, 0x00,                          // cameraLock
    0x00, 0x00, 0x00, 0x00,                          // ceilingCounter
    0x00, 0x00, 0x00, 0x00,                          // aimArrowSwitch
    0x00, 0x00, 0x00, 0x00,                          // gameMode
    0x05, 0x00, 0x00, 0x00,                          // spriteValue 5
    0x00, 0x00, 0x00, 0x00,                          // secondGaugeCounter
};

class InterpreterSegmentTest : public testing::Test {
protected:
    void SetUp() override { testing_support::ResetGameState(); }
};

TEST_F(InterpreterSegmentTest, AFreshMainInterpreterWritesTheKnownBytes)
{
    ASSERT_EQ(kFreshSegment.size(), static_cast<std::size_t>(kInterpreterSegmentBytes));
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(SaveInterpreter(MainInterpreter(16), buffer));
    EXPECT_EQ(buffer.Written(), kFreshSegment);
}

TEST_F(InterpreterSegmentTest, ASegmentCutAnywhereIsRefused)
{
    for (std::size_t length = 0; length < kFreshSegment.size(); ++length) {
        SCOPED_TRACE(length);
        SaveBuffer buffer;
        buffer.BeginRead(std::span<const std::uint8_t>(kFreshSegment.data(), length));
        MainInterpreter main;
        EXPECT_FALSE(LoadInterpreter(main, buffer));
        EXPECT_TRUE(buffer.Overflow());
    }
    SaveBuffer whole;
    whole.BeginRead(kFreshSegment);
    MainInterpreter main;
    EXPECT_TRUE(LoadInterpreter(main, whole));
    EXPECT_FALSE(whole.Overflow());
    EXPECT_EQ(whole.Reader().Remaining(), 0);
}

TEST_F(InterpreterSegmentTest, SavedValuesComeBackAndOnlyTheDragLowByteIsStored)
{
    MainInterpreter saved;
    saved.flagB = 7;
    saved.speedFactor = 2.5f;
    saved.toneG = -120;
    saved.flashTotal = 30;
    saved.mapLayerB[2] = 99;
    saved.windowSize41 = 65535;
    saved.dragSensitivity = 0x12C;
    saved.secondGaugeCounter = -3;
    saved.textInputResult = -1;  // not part of the segment
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(SaveInterpreter(saved, buffer));
    const std::vector<std::uint8_t> bytes = buffer.Written();
    buffer.BeginRead(bytes);

    MainInterpreter loaded;
    loaded.dragSensitivity = 0x100;
    ASSERT_TRUE(LoadInterpreter(loaded, buffer));
    EXPECT_EQ(loaded.flagB, 7);
    EXPECT_EQ(loaded.speedFactor, 2.5f);
    EXPECT_EQ(loaded.toneG, -120);
    EXPECT_EQ(loaded.flashTotal, 30);
    EXPECT_EQ(loaded.mapLayerB[2], 99);
    EXPECT_EQ(loaded.windowSize41, 65535);
    EXPECT_EQ(loaded.dragSensitivity, 0x12C);
    EXPECT_EQ(loaded.secondGaugeCounter, -3);
    EXPECT_EQ(loaded.textInputResult, 0);
}

}  // namespace
