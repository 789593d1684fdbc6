// The input state's update: directions and their repeat, the pointer, the buttons and keys,
// the replayed frames, and the captures of the key-configuration screens.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/game/input/input_state.h"
#include "engine/game/input/input_update.h"
#include "media/window/headless_window.h"
#include "tests/engine/support/allocation_counter.h"

namespace {

// Scan codes.
constexpr int kA = 30, kS = 31, kW = 17, kD = 32, kX = 45, kZ = 44, kC = 46;
// Arrow keys such as kUpArrow do not count as directions from the key array; they reach the state
// only through the pad read.
constexpr int kUpArrow = 200, kEnter = 28, kSpace = 57, kEscape = 1, kBackspace = 14, kInsert = 210,
              kNumpad0 = 82;
// Either Ctrl counts as one Ctrl and either Shift as one Shift.
constexpr int kLeftShift = 42, kRightShift = 54, kLeftCtrl = 29, kRightCtrl = 157;
constexpr int kF4 = 62, kF5 = 63, kF8 = 66, kF9 = 67, kF12 = 88;

// Pad bits of pad 1 (the keyboard's arrows and numpad arrive as these through the pad read).
constexpr int kPadDown = 1, kPadLeft = 2, kPadRight = 4, kPadUp = 8;

// The fixture keeps one InputState across calls, so each Update compares with the previous update
// to tell newly pressed from held. The key array, live readings and repeat timing persist until a
// test changes them.
class InputUpdate : public testing::Test {
protected:
    // Both this 0x80 and UpdateFreshWith's 1 read as down in the tests below.
    void Hold(std::initializer_list<int> codes)
    {
        for (int code : codes) {
            keys[code] = 0x80;
        }
    }
    void Release(std::initializer_list<int> codes)
    {
        for (int code : codes) {
            keys[code] = 0;
        }
    }
    // A null replay source makes the update read the live readings and the key array.
    void Update() { UpdateInputStateFrom(input, keys, live, nullptr, timing); }
    // From a fresh input state, one update with only the keys `codes` down and the pad reading
    // `padBits`.
    void UpdateFreshWith(const std::vector<int>& codes, int padBits)
    {
        // A fresh state has nothing held before, so every input down on this update counts as
        // newly pressed. It also restores the default key configuration.
        input = InputState{};
        for (std::uint8_t& k : keys) {
            k = 0;
        }
        for (int code : codes) {
            keys[code] = 1;
        }
        live.padBits = padBits;
        Update();
    }

    InputState input;
    std::uint8_t keys[256] = {};
    LiveInputReadings live;
    KeyRepeatTiming timing;
};

// Codes follow a numeric keypad: 8 up, 2 down, 4 left, 6 right, and 7, 9, 1, 3 for the diagonals.
// dir4 keeps only the vertical part of a diagonal. For example, up plus left gives 7 and 8. When
// opposites are both down, up beats down and left beats right.
TEST_F(InputUpdate, DirectionCodesFromPadBitsAndKeys)
{
    struct Case {
        int padBits;
        std::vector<int> keys;
        int dir8, dir4;
    };
    const Case cases[] = {
        {kPadUp | kPadLeft, {}, 7, 8},
        {kPadUp | kPadRight, {}, 9, 8},
        {kPadDown | kPadLeft, {}, 1, 2},
        {kPadDown | kPadRight, {}, 3, 2},
        {kPadUp | kPadDown, {}, 8, 8},        // up over down
        {kPadLeft | kPadRight, {}, 4, 4},     // left over right
        {kPadDown | kPadLeft | kPadRight, {}, 1, 2},
        {0, {kA}, 8, 8},                      // A up
        {0, {kS}, 2, 2},                      // S down
        {0, {kW}, 4, 4},                      // W left
        {0, {kD}, 6, 6},                      // D right
        {0, {kA, kW}, 7, 8},
        {kPadDown, {kA}, 8, 8},
        {0, {}, 0, 0},
        {0, {kUpArrow}, 0, 0},                // an arrow counts only through the pad read
    };
    // Each case starts fresh, so earlier cases cannot leave anything held or pressed.
    for (const Case& c : cases) {
        UpdateFreshWith(c.keys, c.padBits);
        EXPECT_EQ(input.dir8, c.dir8) << c.padBits << " " << c.keys.size();
        EXPECT_EQ(input.dir4, c.dir4) << c.padBits << " " << c.keys.size();
        // Whatever the inputs, the resolved state never holds two opposite directions at once.
        EXPECT_EQ(input.down != 0 && input.up != 0, false);
        EXPECT_EQ(input.left != 0 && input.right != 0, false);
    }
}

// With up and right both new on the same update, dir4Pressed takes right (6), the later in the
// order up, down, left, right. dir8Changed reports the combined 9.
TEST_F(InputUpdate, ThePressOfSimultaneousDirectionsIsTheLastInTheOrderUpDownLeftRight)
{
    live.padBits = kPadUp | kPadRight;
    Update();
    EXPECT_EQ(input.dir4Pressed, 6);
    EXPECT_EQ(input.upPressed, 1);
    EXPECT_EQ(input.rightPressed, 1);
    EXPECT_EQ(input.dir8Changed, 9);
    // The same bits again make nothing new, so both the press and the change fall to 0.
    Update();
    EXPECT_EQ(input.dir4Pressed, 0);
    EXPECT_EQ(input.dir8Changed, 0);
    // Left now beats right, so the combined direction becomes 7. Left is the only new direction,
    // so dir4Pressed is 4.
    live.padBits = kPadUp | kPadRight | kPadLeft;  // left joins: left wins over right, right gone
    Update();
    EXPECT_EQ(input.dir4Pressed, 4);
    EXPECT_EQ(input.dir8Changed, 7);
    // Only down is new here. Left was already held, so the press is 2.
    live.padBits = kPadDown | kPadLeft;  // down instead of up: left stays held
    Update();
    EXPECT_EQ(input.dir4Pressed, 2);
}

// The updates (1-based) at which a direction held from the start repeats.
std::vector<int> RepeatUpdates(KeyRepeatTiming timing, int updates)
{
    // Each call builds its own state and holds pad right from update 1. The first entry in a
    // result is therefore the initial press, which reports like a repeat.
    InputState input;
    std::uint8_t keys[256] = {};
    LiveInputReadings live;
    live.padBits = kPadRight;
    std::vector<int> at;
    for (int i = 1; i <= updates; ++i) {
        UpdateInputStateFrom(input, keys, live, nullptr, timing);
        EXPECT_EQ(input.dir8, 6);
        // A repeat is reported in dir4Repeat and dir8Repeat together. On every other update both
        // are 0.
        if (input.dir4Repeat == 6) {
            EXPECT_EQ(input.dir8Repeat, 6) << i;
            at.push_back(i);
        } else {
            EXPECT_EQ(input.dir4Repeat, 0) << i;
            EXPECT_EQ(input.dir8Repeat, 0) << i;
        }
    }
    return at;
}

// With {16, 5, 1}, the press reports at 1, the first repeat at 16, then every 5 updates (21, 26).
// With a frame factor of 2, both delay and interval are halved, giving 8 and then every 2. The
// other cases pin down zero, negative and extreme values.
TEST_F(InputUpdate, KeyRepeatTimes)
{
    struct Case {
        KeyRepeatTiming timing;
        int updates;
        std::vector<int> at;
    };
    const Case cases[] = {
        {{16, 5, 1}, 30, {1, 16, 21, 26}},
        {{16, 5, 2}, 14, {1, 8, 10, 12, 14}},       // F = 2: delay 8, interval 2
        {{4, 0, 1}, 7, {1, 4, 5, 6, 7}},            // an interval of 0 counts as 1
        {{4, -3, 1}, 11, {1, 4, 7, 10}},            // a negative interval by its magnitude
        {{4, INT_MIN, 1}, 6, {1, 4}},               // INT_MIN: no trap, a huge interval
        {{-2, 3, 1}, 8, {1, 4, 7}},                 // a negative delay: counted from below 0
        {{INT_MIN, 1, 1}, 4, {1, 2, 3, 4}},         // every update, no overflow
        {{INT_MAX, 5, 1}, 4, {1}},
        {{16, 5, 0}, 17, {1, 16}},                  // a factor of 0 counts as 1
    };
    // The failure message prints the timing, so a failing case can be identified.
    for (const Case& c : cases) {
        EXPECT_EQ(RepeatUpdates(c.timing, c.updates), c.at)
            << c.timing.delay << " " << c.timing.interval << " " << c.timing.frameFactor;
    }
}

// Twenty updates of left take the repeat well past its first delay before the release.
TEST_F(InputUpdate, ReleasingTheDirectionRestartsTheRepeat)
{
    live.padBits = kPadLeft;
    for (int i = 0; i < 20; ++i) {
        Update();
    }
    live.padBits = 0;
    Update();
    // Releasing the direction resets the repeat counter, so the next press times its delay from
    // the start again.
    EXPECT_EQ(input.repeatCounter, 0);
    EXPECT_EQ(input.dir8Changed, 0);  // the code 0 is not reported as a change
    live.padBits = kPadLeft;
    Update();
    // The new press reports at once as 4 (left). Under the fixture's default timing, the next
    // report comes only on the 16th update of the hold.
    EXPECT_EQ(input.dir4Repeat, 4);
    for (int i = 2; i < 16; ++i) {
        Update();
        EXPECT_EQ(input.dir4Repeat, 0) << i;
    }
    Update();
    EXPECT_EQ(input.dir4Repeat, 4);
}

// The pointer is clamped to 0..640 horizontally and 0..480 vertically. The first update also seeds
// the previous position, so no motion is reported. The second update gives 600 - 640 = -40 and 480
// - 0 = 480.
TEST_F(InputUpdate, PointerIsClampedAndItsFirstReadingMovesNothing)
{
    live.mouseX = 700;
    live.mouseY = -3;
    Update();
    EXPECT_EQ(input.mouseX, 640);
    EXPECT_EQ(input.mouseY, 0);
    EXPECT_EQ(input.mouseDX, 0);
    EXPECT_EQ(input.mouseDY, 0);
    live.mouseX = 600;
    live.mouseY = 500;
    Update();
    EXPECT_EQ(input.mouseX, 600);
    EXPECT_EQ(input.mouseY, 480);
    EXPECT_EQ(input.mouseDX, -40);
    EXPECT_EQ(input.mouseDY, 480);
    // The previous position is taken after clamping. An unchanged reading on the next update
    // therefore moves by 0.
    EXPECT_EQ(input.prevMouseX, 600);
    Update();
    EXPECT_EQ(input.mouseDX, 0);
}

// Button bit 1 is left and bit 4 is middle. The wheel value is taken per update, not summed, so it
// returns to 0 when the reading does.
TEST_F(InputUpdate, MouseButtonsWheelAndXAsTheRightButton)
{
    live.mouseButtons = 1 | 4;
    live.wheel = -2;
    Update();
    EXPECT_EQ(input.mouseLeft, 1);
    EXPECT_EQ(input.mouseLeftPressed, 1);
    EXPECT_EQ(input.mouseMiddle, 1);
    EXPECT_EQ(input.mouseMiddlePressed, 1);
    EXPECT_EQ(input.mouseRight, 0);
    EXPECT_EQ(input.wheel, -2);
    live.wheel = 0;
    // Holding keyboard X acts as the right mouse button.
    Hold({kX});
    Update();
    EXPECT_EQ(input.mouseLeftPressed, 0);
    EXPECT_EQ(input.mouseRight, 1);
    EXPECT_EQ(input.mouseRightPressed, 1);
    EXPECT_EQ(input.wheel, 0);
    // Right stays down here while X is still held, so it is held but not newly pressed. Left is
    // released because bit 1 is gone.
    live.mouseButtons = 2;
    Update();
    EXPECT_EQ(input.mouseRight, 1);
    EXPECT_EQ(input.mouseRightPressed, 0);
    EXPECT_EQ(input.mouseLeft, 0);
}

// Decide comes from Z, Enter or Space. Cancel comes from Escape, Backspace, Insert or Numpad 0.
// Sub comes from either Shift. The fourth button comes from pad bit 0x4000. X and C give none of
// the four.
TEST_F(InputUpdate, TheFourButtonsFromTheirKeys)
{
    struct Case {
        std::vector<int> keys;
        int padBits;
        int decide, cancel, sub, fourth;
    };
    const Case cases[] = {
        {{kZ}, 0, 1, 0, 0, 0},          {{kEnter}, 0, 1, 0, 0, 0},     {{kSpace}, 0, 1, 0, 0, 0},
        {{kX}, 0, 0, 0, 0, 0},          // X is the right button, not cancel
        {{kEscape}, 0, 0, 1, 0, 0},     {{kBackspace}, 0, 0, 1, 0, 0}, {{kInsert}, 0, 0, 1, 0, 0},
        {{kNumpad0}, 0, 0, 1, 0, 0},    {{kLeftShift}, 0, 0, 0, 1, 0}, {{kRightShift}, 0, 0, 0, 1, 0},
        {{}, 0x4000, 0, 0, 0, 1},       {{}, 0x10, 0, 0, 0, 0},         // a pad button is not decide
        {{kC}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UpdateFreshWith(c.keys, c.padBits);
        // The failure message names the key, or the pad bits when there are no keys.
        const int code = c.keys.empty() ? c.padBits : c.keys[0];
        EXPECT_EQ(input.decideHeld, c.decide) << code;
        EXPECT_EQ(input.decidePressed, c.decide) << code;
        EXPECT_EQ(input.decideRawPressed, c.decide) << code;
        EXPECT_EQ(input.cancelHeld, c.cancel) << code;
        EXPECT_EQ(input.subHeld, c.sub) << code;
        EXPECT_EQ(input.fourthHeld, c.fourth) << code;
        EXPECT_EQ(input.fourthPressed, c.fourth) << code;
        // A second update with the same input keeps each button held but clears every press.
        Update();
        EXPECT_EQ(input.decideHeld, c.decide) << code;
        EXPECT_EQ(input.decidePressed, 0) << code;
        EXPECT_EQ(input.cancelPressed, 0) << code;
    }
}

// keyDecide and keySub index the key array. An index outside 0..255 is treated as never down
// instead of being read.
TEST_F(InputUpdate, TheConfiguredKeysCountAndAnOutOfRangeOneIsNeverDown)
{
    input.keyDecide = kC;
    input.keySub = kA;
    Hold({kC, kA});
    Update();
    EXPECT_EQ(input.decideHeld, 1);
    EXPECT_EQ(input.subHeld, 1);
    // A save could carry any number here.
    input.keyDecide = 100000;
    input.keySub = -5;
    Update();
    EXPECT_EQ(input.decideHeld, 0);
    EXPECT_EQ(input.subHeld, 0);
}

// Ctrl, Shift and F4, F5, F8, F9 and F12 each give a held and a newly pressed flag.
TEST_F(InputUpdate, CtrlShiftAndTheFunctionKeys)
{
    Hold({kRightCtrl, kLeftShift, kF4, kF5, kF8, kF9, kF12});
    Update();
    EXPECT_EQ(input.ctrlHeld, 1);
    EXPECT_EQ(input.ctrlPressed, 1);
    EXPECT_EQ(input.shiftHeld, 1);
    EXPECT_EQ(input.shiftPressed, 1);
    for (auto [held, pressed] : {std::pair{input.f4Held, input.f4Pressed}, std::pair{input.f5Held, input.f5Pressed},
                                 std::pair{input.f8Held, input.f8Pressed}, std::pair{input.f9Held, input.f9Pressed},
                                 std::pair{input.f12Held, input.f12Pressed}}) {
        EXPECT_EQ(held, 1);
        EXPECT_EQ(pressed, 1);
    }
    // Swapping right Ctrl for left Ctrl within one update keeps Ctrl continuously held, so no new
    // Ctrl press is reported.
    Release({kRightCtrl});
    Hold({kLeftCtrl});
    Update();
    EXPECT_EQ(input.ctrlHeld, 1);
    EXPECT_EQ(input.ctrlPressed, 0);
    EXPECT_EQ(input.f9Pressed, 0);
    EXPECT_EQ(input.f9Held, 1);
    Release({kLeftCtrl, kF9});
    Update();
    EXPECT_EQ(input.ctrlHeld, 0);
    EXPECT_EQ(input.f9Held, 0);
}

// The replay source plays the stored frames in order and reports Ended once every frame has been
// handed out.
class FakeReplay : public InputReplaySource {
public:
    bool Ended() const override { return next >= frames.size(); }
    void PlayFrame(ReplayedInput& frame) override { frame = frames[next++]; }

    std::vector<ReplayedInput> frames;
    // Index of the next frame to hand out. It only grows.
    std::size_t next = 0;
};

// While frames remain, directions, buttons and the mouse come from the replayed frame, and the
// live pad and mouse are ignored. The key array is still copied into keyState, and the function
// keys are still read from it.
TEST_F(InputUpdate, ReplayedFramesReplaceTheDevicesButTheKeysStillCount)
{
    FakeReplay replay;
    ReplayedInput a;
    a.up = 1;
    a.left = 1;
    a.decide = 1;
    a.fourth = 1;
    a.mouseLeft = 1;
    a.wheel = 3;
    a.moveX = -7;
    a.moveY = 9;
    a.mouseX = 100;
    a.mouseY = 200;
    ReplayedInput b;
    b.down = 1;
    b.mouseLeft = 1;
    b.mouseRight = 1;
    replay.frames = {a, b};

    // Live devices say otherwise: the replay wins, only the key array is read.
    live.padBits = kPadRight | 0x4000;
    live.mouseButtons = 4;
    Hold({kF4, kZ});
    UpdateInputStateFrom(input, keys, live, &replay, timing);
    // The replayed up and left give 7. dir4 keeps the vertical part, 8.
    EXPECT_EQ(input.dir8, 7);
    EXPECT_EQ(input.dir4, 8);
    EXPECT_EQ(input.decideHeld, 1);
    EXPECT_EQ(input.decidePressed, 1);
    EXPECT_EQ(input.fourthHeld, 1);
    EXPECT_EQ(input.mouseLeft, 1);
    EXPECT_EQ(input.mouseLeftPressed, 1);
    EXPECT_EQ(input.mouseMiddle, 0);
    EXPECT_EQ(input.wheel, 3);
    EXPECT_EQ(input.mouseDX, -7);
    EXPECT_EQ(input.mouseDY, 9);
    // The replayed position sets both the current and the previous position. moveX and moveY
    // become the deltas directly.
    EXPECT_EQ(input.mouseX, 100);
    EXPECT_EQ(input.prevMouseY, 200);
    EXPECT_EQ(input.f4Held, 1);  // fast-forward is read during replay
    EXPECT_EQ(input.f4Pressed, 1);
    EXPECT_EQ(input.keyState[kZ], 1);

    // Frame b: only down is set, so the direction becomes 2. Decide drops to 0 even though Z is
    // still held in the key array. mouseLeft continues from a, so only right is newly pressed.
    UpdateInputStateFrom(input, keys, live, &replay, timing);
    EXPECT_EQ(input.dir8, 2);
    EXPECT_EQ(input.dir4Pressed, 2);
    EXPECT_EQ(input.decideHeld, 0);
    EXPECT_EQ(input.mouseLeftPressed, 0);
    EXPECT_EQ(input.mouseRightPressed, 1);
    EXPECT_EQ(input.f4Pressed, 0);

    // The data has ended: nothing changes any more, whatever the devices and keys do.
    Release({kF4, kZ});
    Hold({kF12});
    for (int i = 0; i < 2; ++i) {
        // After the last frame, the state is frozen. keyState keeps the old Z and misses F12, and
        // the repeat counter stays at its count from the two played frames.
        UpdateInputStateFrom(input, keys, live, &replay, timing);
        EXPECT_EQ(input.keyState[kF12], 0);
        EXPECT_EQ(input.keyState[kZ], 1);
        EXPECT_EQ(input.f12Held, 0);
        EXPECT_EQ(input.dir8, 2);
        EXPECT_EQ(input.mouseRightPressed, 1);
        EXPECT_EQ(input.mouseMiddle, 0);
        EXPECT_EQ(input.repeatCounter, 2);
    }
}

// The replay records no pad buttons: the key-configuration screens' capture reads pad 1 as it
// is on each replayed frame, as it reads the key array, while the directions stay the replay's.
TEST_F(InputUpdate, ThePadCaptureReadsPadOneOnEachReplayedFrame)
{
    // Pad bits 0x10 to 0x800 are buttons 301 to 308, so 0x20 is 302 and 0x40 is 303.
    live.padBits = 0x20;  // button 302 held when playback begins
    Update();
    EXPECT_EQ(CapturePadButton(input, false), 302);
    FakeReplay replay;
    replay.frames.resize(2);
    live.padBits = kPadUp;
    // Playback starts with a default frame. The capture sees 0x20 released, so it returns 0. The
    // live pad-up bit does not reach the directions.
    UpdateInputStateFrom(input, keys, live, &replay, timing);
    EXPECT_EQ(CapturePadButton(input, false), 0);
    EXPECT_EQ(input.dir8, 0) << "the replay's directions, not the pad's";
    live.padBits = 0x40;
    UpdateInputStateFrom(input, keys, live, &replay, timing);
    EXPECT_EQ(CapturePadButton(input, false), 303);
}

// The first update happens before counting starts. CountAllocations counts only from its
// construction, so only the ten steady updates are measured.
TEST_F(InputUpdate, ASteadyUpdateAllocatesNothing)
{
    live.padBits = kPadUp;
    live.mouseButtons = 1;
    Hold({kZ});
    Update();
    testing_support::CountAllocations count;
    for (int i = 0; i < 10; ++i) {
        live.mouseX = i * 3;
        Update();
    }
    EXPECT_EQ(count.Count(), 0);
}

// ---- Captures ----------------------------------------------------------------------------

class Captures : public testing::Test {
protected:
    // Writes keyState directly, without an update, and clears all other keys first.
    void Keys(std::initializer_list<int> codes)
    {
        for (std::uint8_t& k : input.keyState) {
            k = 0;
        }
        for (int code : codes) {
            input.keyState[code] = 1;
        }
    }
    InputState input;
};

// With remembering on, the key held at the start is returned and recorded. Later captures ignore
// it until it is released and pressed again.
TEST_F(Captures, AKeyHeldAtTheStartCountsOnlyAfterAReleaseAndANewPress)
{
    Keys({kZ});
    EXPECT_EQ(CaptureKeyboardKey(input, true), kZ);  // remembered
    EXPECT_EQ(CaptureKeyboardKey(input, false), 0);
    EXPECT_EQ(CaptureKeyboardKey(input, false), 0);
    Keys({});
    EXPECT_EQ(CaptureKeyboardKey(input, false), 0);
    Keys({kZ});
    // Once the remembered key has been released, a held key is returned on every call.
    EXPECT_EQ(CaptureKeyboardKey(input, false), kZ);
    EXPECT_EQ(CaptureKeyboardKey(input, false), kZ);  // not remembering: held counts every time
}

// Backspace, Enter, both Shifts, Space and Escape are skipped, and so are codes from 125 upward,
// Right Ctrl excepted. Of two ordinary keys the lower code wins (Z 44 over X 45). Right Ctrl is
// returned only when no other key qualifies.
TEST_F(Captures, SkippedCodesAndRightCtrl)
{
    struct Case {
        std::vector<int> keys;
        int result;
    };
    const Case cases[] = {
        {{kBackspace}, 0}, {{kEnter}, 0},          {{kLeftShift}, 0},     {{kRightShift}, 0},
        {{kSpace}, 0},     {{kEscape}, 0},         {{2}, 2},              {{124}, 124},
        {{125}, 0},        {{kUpArrow}, 0},        {{kRightCtrl}, kRightCtrl},
        {{kRightCtrl, kX}, kX},                    {{kX, kZ}, kZ},        {{kEnter, kA}, kA},
    };
    for (const Case& c : cases) {
        input = InputState{};
        for (int code : c.keys) {
            input.keyState[code] = 1;
        }
        // c.keys[0] exists because every case lists at least one key.
        EXPECT_EQ(CaptureKeyboardKey(input, false), c.result) << c.keys[0];
    }
    // Right Ctrl leaves a remembered key as it is.
    Keys({kZ});
    CaptureKeyboardKey(input, true);
    Keys({kRightCtrl});
    EXPECT_EQ(CaptureKeyboardKey(input, false), kRightCtrl);
    Keys({kZ, kRightCtrl});
    // The remembered Z is still down and is suppressed. Right Ctrl is not returned while Z is
    // down.
    EXPECT_EQ(CaptureKeyboardKey(input, false), 0);
}

// The capture reads padBits: bit 0x10 is 301 up to 0x800 as 308, and the lowest set button wins.
// Bits outside that range, such as 0x1000, 0x4000 or a direction, give no button.
TEST_F(Captures, PadButtonsAndTheKeyboardsPadKeys)
{
    // Keyboard Z is pad bit 16 through the pad read: button 301.
    InputState state;
    std::uint8_t keys[256] = {};
    LiveInputReadings live;
    live.padBits = 0x10;
    UpdateInputStateFrom(state, keys, live, nullptr, KeyRepeatTiming{});
    EXPECT_EQ(CapturePadButton(state, true), 301);
    EXPECT_EQ(CapturePadButton(state, false), 0);
    // Clearing padBits releases the remembered button, so a later press counts again.
    state.padBits = 0;
    EXPECT_EQ(CapturePadButton(state, false), 0);
    state.padBits = 0x10 | 0x800;
    EXPECT_EQ(CapturePadButton(state, false), 301);
    state.padBits = 0x800;
    EXPECT_EQ(CapturePadButton(state, false), 308);
    state.padBits = 0x1000 | 0x4000 | kPadUp;  // no button among 16 ... 2048
    EXPECT_EQ(CapturePadButton(state, false), 0);
}

}  // namespace

// ---- The live road over the headless window's scripted input --------------------------------

class LiveInput : public testing::Test {
protected:
    // Each test starts from a reset headless window with input started. The destructor resets it
    // again, so queued events and key states do not leak into other tests.
    LiveInput()
    {
        ResetHeadlessWindow();
        HeadlessWindowDriver().create();
        HeadlessWindowDriver().startInput();
    }
    ~LiveInput() override { ResetHeadlessWindow(); }

    static void Queue(HeadlessInputEvent::Kind kind, int code, int bits = 0)
    {
        HeadlessInputEvent event{kind};
        event.code = code;
        event.bits = bits;
        QueueHeadlessInput(event);
    }
    // Every queued event is pumped into the window before the update reads the live devices
    // through UpdateInputState.
    void Pass(InputReplaySource* replay = nullptr)
    {
        while (PendingHeadlessInputCount() > 0) {
            HeadlessWindowDriver().pumpOnce();
        }
        UpdateInputState(input, replay, KeyRepeatTiming{});
    }
    InputState input;
};

// During playback the update still reads pad 1 (keyboard Z is its button 1) for the capture.
TEST_F(LiveInput, PlaybackStillReadsPadOne)
{
    using Kind = HeadlessInputEvent::Kind;
    FakeReplay replay;
    replay.frames.resize(2);
    Queue(Kind::KeyDown, kZ);
    Pass(&replay);
    // The live key array puts Z into pad bit 0x10, which the capture reads as 301. Decide stays
    // the replay's, which is 0.
    EXPECT_EQ(CapturePadButton(input, false), 301);
    EXPECT_EQ(input.decideHeld, 0) << "the buttons stay the replay's";
    Queue(Kind::KeyUp, kZ);
    Pass(&replay);
    EXPECT_EQ(CapturePadButton(input, false), 0);
}

TEST_F(LiveInput, KeysArrowsAndButtonsReachTheState)
{
    using Kind = HeadlessInputEvent::Kind;
    Queue(Kind::KeyDown, kZ);
    Queue(Kind::KeyDown, kUpArrow);
    // Both arrows reach the directions through the pad read, giving 7 and 8.
    Queue(Kind::KeyDown, 203);  // left arrow
    Queue(Kind::MouseButtons, 0, 1);
    Pass();
    EXPECT_EQ(input.keyState[kZ], 1);
    EXPECT_EQ(input.decideHeld, 1);
    EXPECT_EQ(input.decidePressed, 1);
    EXPECT_EQ(input.dir8, 7);
    EXPECT_EQ(input.dir4, 8);
    EXPECT_EQ(input.mouseLeft, 1);
    EXPECT_EQ(input.mouseLeftPressed, 1);
    EXPECT_EQ(CapturePadButton(input, false), 301);  // keyboard Z is pad button 1
    Queue(Kind::KeyUp, kUpArrow);
    Queue(Kind::KeyDown, kX);
    // The new button bits replace the old ones: 4 presses middle and releases left. X is held as
    // the right button. Releasing up leaves only left, 4.
    Queue(Kind::MouseButtons, 0, 4);
    Pass();
    EXPECT_EQ(input.dir8, 4);
    EXPECT_EQ(input.decidePressed, 0);
    EXPECT_EQ(input.mouseRight, 1);  // X
    EXPECT_EQ(input.mouseMiddlePressed, 1);
    EXPECT_EQ(input.mouseLeft, 0);
    Queue(Kind::KeyUp, kZ);
    Queue(Kind::KeyDown, kF12);
    Pass();
    EXPECT_EQ(input.decideHeld, 0);
    EXPECT_EQ(input.f12Pressed, 1);
}
