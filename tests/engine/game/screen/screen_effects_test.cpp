// The screen tone, flash, slow-time darkening and transition against their recorded calls,
// with the totals a save may hold.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/engine/support/draw_call_recorder.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/interpreter/script_words.h"
#include "engine/game/screen/screen_effects.h"

namespace {

using Lines = std::vector<std::string>;

// Each test gets a fresh recorder and interpreter. Tone below empties the recorder before drawing,
// so what it returns holds only that one draw's calls.
class ScreenEffectsTest : public ::testing::Test {
protected:
    // `additive` and `reset` are passed straight to DrawScreenTone. The tests below show that
    // additive adds a blend, a brightness reset and a box for the positive channels, and that
    // reset forces a brightness line even when no channel darkens.
    Lines Tone(bool additive, bool reset)
    {
        recorder_.lines.clear();
        DrawScreenTone(recorder_.Calls(), interpreter_, additive, reset);
        return recorder_.lines;
    }

    // Writes the current tone directly, with no change in progress. Each value is cast to 16 bits.
    void SetTone(int red, int green, int blue)
    {
        interpreter_.toneR = static_cast<std::int16_t>(red);
        interpreter_.toneG = static_cast<std::int16_t>(green);
        interpreter_.toneB = static_cast<std::int16_t>(blue);
    }

    DrawCallRecorder recorder_;
    MainInterpreter interpreter_;
};

// A change of 0 frames is stored as 1 remaining of a total of 1. The first step still shows the
// start, the second lands on the target with remaining at -1, and later steps leave it there.
TEST_F(ScreenEffectsTest, AToneChangeOfZeroFramesArrivesNextStepAndEndsTheStepAfter)
{
    StartScreenToneChange(interpreter_, -255, -255, -255, 0);
    EXPECT_EQ(interpreter_.toneRemaining, 1);
    EXPECT_EQ(interpreter_.toneTotal, 1);
    StepToneAndFlash(interpreter_, 1);
    EXPECT_EQ(interpreter_.toneR, 0) << "remaining 1 of 1: still the start";
    EXPECT_EQ(interpreter_.toneRemaining, 0);
    StepToneAndFlash(interpreter_, 1);
    EXPECT_EQ(interpreter_.toneR, -255);
    EXPECT_EQ(interpreter_.toneG, -255);
    EXPECT_EQ(interpreter_.toneRemaining, -1);
    StepToneAndFlash(interpreter_, 1);
    EXPECT_EQ(interpreter_.toneB, -255) << "the tone stays";
}

// With 3 frames, the first step still shows the start and the next four close the distance. Red
// goes 100 to 0 by 25 and green 0 to 200 by 50, so 3 frames behave as a total of 4, just as 0
// frames gave 1.
TEST_F(ScreenEffectsTest, AToneChangeRunsFromItsStartToItsTarget)
{
    SetTone(100, 0, -100);
    StartScreenToneChange(interpreter_, 0, 200, 100, 3);
    std::vector<int> reds, greens;
    for (int i = 0; i < 5; ++i) {
        StepToneAndFlash(interpreter_, 1);
        reds.push_back(interpreter_.toneR);
        greens.push_back(interpreter_.toneG);
    }
    EXPECT_EQ(reds, (std::vector<int>{100, 75, 50, 25, 0}));
    EXPECT_EQ(greens, (std::vector<int>{0, 50, 100, 150, 200}));
    EXPECT_EQ(interpreter_.toneRemaining, -1);
}

TEST_F(ScreenEffectsTest, ZeroTotalsFromAnyCauseStepWithoutATrap)
{
    // frames -1 and 65535 both give a total of 0; a save may hold anything.
    for (const int frames : {-1, 65535}) {
        // A fresh interpreter for each frame count, so the second run does not start from the
        // first run's tone.
        MainInterpreter interpreter;
        StartScreenToneChange(interpreter, 50, 60, 70, frames);
        StartScreenFlash(interpreter, 10, 20, 30, frames);
        EXPECT_EQ(interpreter.toneTotal, 0) << frames;
        EXPECT_EQ(interpreter.flashTotal, 0) << frames;
        // With a total of 0 the step jumps straight to the target (red 50) and sets remaining to
        // -1, with no division by the zero total.
        StepToneAndFlash(interpreter, 1);
        EXPECT_EQ(interpreter.toneR, 50) << frames;
        EXPECT_EQ(interpreter.toneRemaining, -1) << frames;
        EXPECT_EQ(interpreter.toneTotal, 0) << "the fields stay as stored";
    }
    // A saved mid-change state with a negative total. Red is worked out from start and target,
    // kept within 16 bits, and the remaining count still drops by one.
    MainInterpreter saved;
    saved.toneRemaining = 32767;
    saved.toneTotal = -5;
    saved.startR = -32768;
    saved.targetR = 32767;
    StepToneAndFlash(saved, 1);
    EXPECT_EQ(saved.toneR, -32768) << "saturated to 16 bits";
    EXPECT_EQ(saved.toneRemaining, 32766);
}

TEST_F(ScreenEffectsTest, APositiveToneAddsABoxAndANegativeOneDarkens)
{
    SetTone(255, 0, 0);
    // A red of 255 goes into the box as #FF0000. The non-additive draw emits only a brightness
    // line, because no channel is negative.
    EXPECT_EQ(Tone(true, false), (Lines{"blend 2 255", "bright 255 255 255", "box 0 0 640 480 #FF0000 1"}));
    EXPECT_EQ(Tone(false, false), (Lines{"bright 255 255 255"})) << "no darkening: a channel of 0 keeps 255";
    SetTone(-100, 0, 0);
    EXPECT_EQ(Tone(true, false), (Lines{"blend 2 255", "bright 255 255 255"}));
    // A negative channel lowers its brightness by its size: 255 - 100 = 155. The additive draw
    // puts no box, as no channel is positive.
    EXPECT_EQ(Tone(false, false), (Lines{"bright 155 255 255"}));
    SetTone(10, 20, 30);
    // Tone 10,20,30 has nothing to darken, so nothing is drawn unless reset asks for the
    // brightness to be set back to full.
    EXPECT_TRUE(Tone(false, false).empty());
    EXPECT_EQ(Tone(false, true), (Lines{"bright 255 255 255"}));
}

TEST_F(ScreenEffectsTest, AFlashFadesOverItsFrames)
{
    // The box starts at the flash colour (#C8 = 200, #64 = 100, #32 = 50) and drops by a tenth of
    // it each step: 200, 180, 160 and so on. Nine frames give ten drawn boxes, then none.
    StartScreenFlash(interpreter_, 200, 100, 50, 9);
    Lines boxes;
    for (int frame = 0; frame < 12; ++frame) {
        const Lines lines = Tone(true, false);
        // Three lines means blend, brightness and a single box; any other count is recorded as
        // "none".
        boxes.push_back(lines.size() == 3 ? lines[2] : "none");
        StepToneAndFlash(interpreter_, 1);
    }
    EXPECT_EQ(boxes, (Lines{"box 0 0 640 480 #C86432 1", "box 0 0 640 480 #B45A2D 1", "box 0 0 640 480 #A05028 1",
                            "box 0 0 640 480 #8C4623 1", "box 0 0 640 480 #783C1E 1", "box 0 0 640 480 #643219 1",
                            "box 0 0 640 480 #502814 1", "box 0 0 640 480 #3C1E0F 1", "box 0 0 640 480 #28140A 1",
                            "box 0 0 640 480 #140A05 1", "none", "none"}));
}

TEST_F(ScreenEffectsTest, ChannelsOutsideALevelAreTakenIntoIt)
{
    // Red 300 and flash red 395 are both held at 255 (#FF). Tone blue -40 and flash green -255 add
    // 0 to their boxes, while flash blue 100 stays #64.
    SetTone(300, 20, -40);
    interpreter_.flashR = 395;
    interpreter_.flashG = -255;
    interpreter_.flashB = 100;
    interpreter_.flashRemaining = 5;
    interpreter_.flashTotal = 5;
    EXPECT_EQ(Tone(true, false),
              (Lines{"blend 2 255", "bright 255 255 255", "box 0 0 640 480 #FF1400 1", "box 0 0 640 480 #FF0064 1"}));
    // A saved flash of 5 frames over a total of 0 is 5 times as strong, not infinite.
    SetTone(0, 0, 0);
    // Remaining 5 over total 0 scales each channel by 5: red 5 gives 25 (#19), green 60 gives 300
    // and is held at 255, and blue -1 gives 0.
    interpreter_.flashR = 5;
    interpreter_.flashG = 60;
    interpreter_.flashB = -1;
    interpreter_.flashTotal = 0;
    EXPECT_EQ(Tone(true, false), (Lines{"blend 2 255", "bright 255 255 255", "box 0 0 640 480 #19FF00 1"}));
    // A tone below -255 darkens to black, not past it.
    SetTone(-400, -255, -1);
    // -400 and -255 both end at brightness 0, and -1 gives 254.
    EXPECT_EQ(Tone(false, false), (Lines{"bright 0 0 254"}));
}

TEST_F(ScreenEffectsTest, SlowTimeDarkensByItsRamp)
{
    // Ramp 0 draws nothing. Ramp 10 lowers red and green by 40 and blue by 30, giving 215 215 225.
    recorder_.lines.clear();
    DrawSlowTimeDarkening(recorder_.Calls(), interpreter_, 0);
    EXPECT_TRUE(recorder_.lines.empty());
    DrawSlowTimeDarkening(recorder_.Calls(), interpreter_, 10);
    // Ramp 30 takes 120 from red and green and 90 from blue. The negative red tone takes a further
    // 100 (255 - 120 - 100 = 35), the positive green adds nothing (135), and blue gives 165.
    SetTone(-100, 50, 0);
    DrawSlowTimeDarkening(recorder_.Calls(), interpreter_, 30);
    EXPECT_EQ(recorder_.lines, (Lines{"bright 215 215 225", "bright 35 135 165"}));
}

TEST_F(ScreenEffectsTest, TheTransitionCounterStopsAtMinusTen)
{
    std::int32_t counter = 3;
    for (int i = 0; i < 20; ++i) {
        StepTransition(counter, 1);
    }
    EXPECT_EQ(counter, -10);
    // The lowest 32-bit counter also comes out at -10, not wrapped round to a large value.
    counter = std::numeric_limits<std::int32_t>::min();
    StepTransition(counter, 1);
    EXPECT_EQ(counter, -10);
    counter = 5;
    StepTransition(counter, 3);
    EXPECT_EQ(counter, 2);
}

TEST_F(ScreenEffectsTest, BothTransitionRoadsFadeAndTheEndClearsBothFlags)
{
    ScriptWords words;
    ScreenTransition transition;
    transition.snapshotGraphic = 7;
    transition.ruleGraphic = 9;
    transition.total = 20;
    transition.counter = 10;
    // Both flags are 0, so nothing is drawn.
    DrawTransition(recorder_.Calls(), words, transition);
    EXPECT_TRUE(recorder_.lines.empty()) << "no transition runs";

    words.transitionActive = 1;
    words.transitionStarted = 1;
    // Counter 10 of 20 gives 127 for the plain fade and 128 for the ruled one, as the expected
    // lines below show.
    DrawTransition(recorder_.Calls(), words, transition);
    transition.fadePlain = false;
    DrawTransition(recorder_.Calls(), words, transition);
    EXPECT_EQ(recorder_.lines, (Lines{"bright 255 255 255", "blend 1 127", "graphic 0 0 7 0", "bright 255 255 255",
                                      "blend 1 255", "ruled 0 0 7 0 9 128 64"}));
    transition.counter = 2000000000;
    transition.total = 1;
    recorder_.lines.clear();
    DrawTransition(recorder_.Calls(), words, transition);
    EXPECT_EQ(recorder_.lines, (Lines{"bright 255 255 255", "blend 1 255", "ruled 0 0 7 0 9 0 64"}))
        << "worked out in 64 bits and taken into 0..255";
    EXPECT_EQ(words.transitionActive, 1);

    // A negative counter ends the transition and clears both flags.
    transition.counter = -1;
    DrawTransition(recorder_.Calls(), words, transition);
    EXPECT_EQ(words.transitionActive, 0);
    EXPECT_EQ(words.transitionStarted, 0);
    transition.counter = 5;
    transition.total = 0;
    words.transitionActive = words.transitionStarted = 1;
    DrawTransition(recorder_.Calls(), words, transition);
    EXPECT_EQ(words.transitionActive, 0) << "a total of 0 ends it too";
}

}  // namespace
