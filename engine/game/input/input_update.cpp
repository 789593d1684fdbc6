// The input state's update from the devices or the replay.
#include "engine/game/input/input_update.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/game/input/input_state.h"
#include "media/media.h"

namespace {

// Pad 1 read together with the keyboard's pad keys.
constexpr int kPadOneWithKeyboard = 0x1001;

// Bit masks within `padBits`: the four directions, and the button that drives the fourth button's
// state.
constexpr int kPadDown = 0x1, kPadLeft = 0x2, kPadRight = 0x4, kPadUp = 0x8, kPadFourth = 0x4000;
constexpr int kMouseLeftBit = 1, kMouseRightBit = 2, kMouseMiddleBit = 4;
// Inclusive upper bounds for the pointer: a reading is clamped to 0..640 by 0..480, so 640 and 480
// themselves can occur.
constexpr int kScreenWidth = 640, kScreenHeight = 480;

// Scan codes.
constexpr int kKeyA = 30, kKeyS = 31, kKeyW = 17, kKeyD = 32, kKeyX = 45;
// Scan codes read from `keyState`; several of them are fixed alternatives to the configured
// decide, cancel and sub keys.
constexpr int kKeyEnter = 28, kKeySpace = 57, kKeyNumpad0 = 82, kKeyInsert = 210, kKeyEscape = 1;
constexpr int kKeyBackspace = 14, kKeyLeftShift = 42, kKeyRightShift = 54;
constexpr int kKeyLeftCtrl = 29, kKeyRightCtrl = 157;
constexpr int kKeyF4 = 62, kKeyF5 = 63, kKeyF8 = 66, kKeyF9 = 67, kKeyF12 = 88;

// Turns any truth into the 0/1 byte the input state stores.
std::uint8_t Flag(bool value)
{
    return value ? 1 : 0;
}

// Edge detector: returns 1 only on the pass where `held` turns non-zero, and stores `held` for the
// next pass. Held on two passes in a row gives 1, then 0; released and held again gives 1 again.
std::uint8_t Pressed(std::uint8_t held, std::uint8_t& previous)
{
    const std::uint8_t pressed = Flag(held != 0 && previous == 0);
    previous = held;
    return pressed;
}

bool Down(const InputState& input, std::int32_t code)
{
    // The configured codes come from scripts and saves: one outside the array is never down.
    return code >= 0 && code < 256 && input.keyState[code] != 0;
}

// Replay path: each held flag is normalized to 0/1, and the movement is copied as recorded instead
// of being derived from places.
void TakeReplayedFrame(InputState& input, InputReplaySource& replay)
{
    ReplayedInput frame;
    replay.PlayFrame(frame);
    input.up = Flag(frame.up != 0);
    input.down = Flag(frame.down != 0);
    input.left = Flag(frame.left != 0);
    input.right = Flag(frame.right != 0);
    input.decideHeld = Flag(frame.decide != 0);
    input.cancelHeld = Flag(frame.cancel != 0);
    input.subHeld = Flag(frame.sub != 0);
    input.fourthHeld = Flag(frame.fourth != 0);
    input.mouseLeft = Flag(frame.mouseLeft != 0);
    input.mouseRight = Flag(frame.mouseRight != 0);
    input.mouseMiddle = Flag(frame.mouseMiddle != 0);
    input.wheel = frame.wheel;
    input.mouseDX = frame.moveX;
    input.mouseDY = frame.moveY;
    input.mouseX = frame.mouseX;
    input.mouseY = frame.mouseY;
    // The previous place becomes the replayed place, so a later live pass measures its movement
    // from where the replay left the pointer.
    input.prevMouseX = frame.mouseX;
    input.prevMouseY = frame.mouseY;
    input.pointerMoved = Flag(frame.moveX != 0 || frame.moveY != 0);
    // Ctrl and Shift are not recorded: no press is seen while the replay plays.
    input.ctrlPressed = 0;
    input.shiftPressed = 0;
}

// Live path. The caller has already cleared the four directions, so `down` and `right` stay 0 when
// their branch is skipped.
void TakeLiveDevices(InputState& input, const LiveInputReadings& live)
{
    input.padBits = live.padBits;
    // Up wins over down and left over right, as one axis each.
    input.up = Flag((live.padBits & kPadUp) != 0 || Down(input, kKeyA));
    // Example: padBits 0x9 (up and down both set) gives up 1, down 0; 0x6 (left and right) gives
    // left 1, right 0.
    if (input.up == 0) {
        input.down = Flag((live.padBits & kPadDown) != 0 || Down(input, kKeyS));
    }
    input.left = Flag((live.padBits & kPadLeft) != 0 || Down(input, kKeyW));
    if (input.left == 0) {
        input.right = Flag((live.padBits & kPadRight) != 0 || Down(input, kKeyD));
    }

    // Example: a reading of -5 or 700 on x becomes 0 or 640.
    const std::int32_t x = std::clamp(live.mouseX, 0, kScreenWidth);
    const std::int32_t y = std::clamp(live.mouseY, 0, kScreenHeight);
    // The first reading seeds every earlier place, so the first pass reports no movement and no
    // jump from 0,0.
    if (!input.pointerRead) {
        input.prevMouseX = x;
        input.prevMouseY = y;
        input.readMouseX = x;
        input.readMouseY = y;
        input.pointerRead = true;
    }
    // Compared with the last device reading, or with the place NotePointerPlaced stored, so a
    // cursor move made by the game does not count as the player moving the pointer.
    input.pointerMoved = Flag(x != input.readMouseX || y != input.readMouseY);
    input.readMouseX = x;
    input.readMouseY = y;
    // Both places lie in the screen, so the movement cannot overflow.
    input.mouseDX = x - input.prevMouseX;
    // The previous place may come from a script's write. Example: script wrote 100, device reads
    // 110, so mouseDX is 10.
    input.mouseDY = y - input.prevMouseY;
    input.mouseX = x;
    input.mouseY = y;
    input.prevMouseX = x;
    input.prevMouseY = y;
    input.mouseLeft = Flag((live.mouseButtons & kMouseLeftBit) != 0);
    // Scan code 45 also acts as the right mouse button.
    input.mouseRight = Flag((live.mouseButtons & kMouseRightBit) != 0 || Down(input, kKeyX));
    input.mouseMiddle = Flag((live.mouseButtons & kMouseMiddleBit) != 0);
    input.wheel = live.wheel;

    input.ctrlHeld = Flag(Down(input, kKeyLeftCtrl) || Down(input, kKeyRightCtrl));
    input.shiftHeld = Flag(Down(input, kKeyLeftShift) || Down(input, kKeyRightShift));
    // Ctrl and Shift keep their own edge state in `previous`, apart from the buttons.
    input.ctrlPressed = Pressed(input.ctrlHeld, input.previous.ctrl);
    input.shiftPressed = Pressed(input.shiftHeld, input.previous.shift);

    // The configured decide key comes first; `Down` makes an out-of-range configured code count as
    // up.
    input.decideRaw = Flag(Down(input, input.keyDecide) || Down(input, kKeyEnter) || Down(input, kKeySpace));
    input.cancelRaw = Flag(Down(input, kKeyNumpad0) || Down(input, kKeyInsert) || Down(input, kKeyEscape) ||
                           Down(input, kKeyBackspace));
    // Either Shift key also holds sub, so a Shift press also shows up in `shiftPressed`.
    input.subRaw = Flag(Down(input, kKeyLeftShift) || Down(input, kKeyRightShift) || Down(input, input.keySub));
    // The fourth button comes only from the pad bit; no key feeds it.
    input.fourthRaw = Flag((live.padBits & kPadFourth) != 0);
    // The raw edges use their own `previous` fields. The caller computes decidePressed and the
    // rest again from the held copies below, with separate stored state.
    input.decideRawPressed = Pressed(input.decideRaw, input.previous.decideRaw);
    input.cancelRawPressed = Pressed(input.cancelRaw, input.previous.cancelRaw);
    input.subRawPressed = Pressed(input.subRaw, input.previous.subRaw);
    input.fourthRawPressed = Pressed(input.fourthRaw, input.previous.fourthRaw);
    // Copying raw into held lets the caller run one edge step for both the live and the replay
    // path.
    input.decideHeld = input.decideRaw;
    input.cancelHeld = input.cancelRaw;
    input.subHeld = input.subRaw;
    input.fourthHeld = input.fourthRaw;
}

// True at the repeat times of a direction held `counter` updates: at the delay D, then every
// interval I. Delay and interval come from scripts and saves, so the arithmetic is 64-bit and I
// counts by its magnitude (the same multiples); an I of 0 counts as 1.
bool RepeatDue(std::int32_t counter, const KeyRepeatTiming& timing)
{
    // A factor of 0 or below counts as 1. Example with delay 16, interval 5, factor 1: due at
    // counters 16, 21, 26 and so on. With factor 2: delay 8, interval 2.
    const std::int64_t factor = timing.frameFactor > 0 ? timing.frameFactor : 1;
    const std::int64_t delay = timing.delay / factor;
    std::int64_t interval = std::llabs(timing.interval / factor);
    if (interval == 0) {
        interval = 1;
    }
    // Done in 64 bits so a counter near INT32_MAX minus a negative delay cannot overflow.
    const std::int64_t past = static_cast<std::int64_t>(counter) - delay;
    // Due once at the delay, then at each whole interval after it; before the delay it is never
    // due.
    return past == 0 || (past > 0 && past % interval == 0);
}

// Sets the numpad-style directions (8 up, 2 down, 4 left, 6 right, 7/9/1/3 for diagonals), their
// press edges and their repeat values, from the flags the device or replay path left.
void UpdateDirections(InputState& input, const KeyRepeatTiming& timing)
{
    // The counter runs while a direction is held; it stops short of overflowing on a key held
    // for a year.
    if (input.repeatCounter < INT32_MAX) {
        // The counter goes up before the release check below, so the first held pass sees 1.
        ++input.repeatCounter;
    }
    // Vertical comes first. If a replayed frame holds both up and down, up wins, and left wins
    // over right inside each diagonal.
    if (input.up != 0) {
        input.dir4 = 8;
        input.dir8 = input.left != 0 ? 7 : (input.right != 0 ? 9 : 8);
    } else if (input.down != 0) {
        input.dir4 = 2;
        input.dir8 = input.left != 0 ? 1 : (input.right != 0 ? 3 : 2);
    } else if (input.left != 0) {
        input.dir4 = 4;
        input.dir8 = 4;
    } else if (input.right != 0) {
        input.dir4 = 6;
        input.dir8 = 6;
    } else {
        // Only a release with no direction held resets the counter. dir4 and dir8 stay at the 0
        // the caller set.
        input.repeatCounter = 0;
    }
    input.upPressed = Pressed(input.up, input.previous.up);
    input.downPressed = Pressed(input.down, input.previous.down);
    input.leftPressed = Pressed(input.left, input.previous.left);
    input.rightPressed = Pressed(input.right, input.previous.right);
    // Each later test overwrites the earlier one. Up and right pressed on the same pass give 6;
    // the order is right, left, down, up.
    input.dir4Pressed = 0;
    if (input.upPressed != 0) {
        input.dir4Pressed = 8;
    }
    if (input.downPressed != 0) {
        input.dir4Pressed = 2;
    }
    if (input.leftPressed != 0) {
        input.dir4Pressed = 4;
    }
    if (input.rightPressed != 0) {
        input.dir4Pressed = 6;
    }
    // Non-zero only on the pass where dir8 differs from the last pass; a release to 0 therefore
    // gives 0.
    input.dir8Changed = input.dir8 != input.previous.dir8 ? input.dir8 : 0;
    input.previous.dir8 = input.dir8;
    // Between repeat times the repeat values equal the fresh press or change, so a new press is
    // reported at once.
    input.dir4Repeat = input.dir4Pressed;
    input.dir8Repeat = input.dir8Changed;
    if (RepeatDue(input.repeatCounter, timing)) {
        input.dir4Repeat = input.dir4;
        input.dir8Repeat = input.dir8;
    }
}

}  // namespace

// Reads pad 1 with the keyboard's pad keys, the pointer, the mouse buttons and the wheel, in that
// order.
LiveInputReadings ReadLiveInput()
{
    LiveInputReadings live;
    live.padBits = GetJoypadInputBits(kPadOneWithKeyboard);
    int x = 0;
    int y = 0;
    // Written through out-parameters that start at 0, so a read that writes nothing leaves 0,0.
    ReadMousePosition(&x, &y);
    live.mouseX = x;
    live.mouseY = y;
    live.mouseButtons = GetMouseButtons();
    live.wheel = TakeMouseWheelCount();
    return live;
}

// Both paths share every step outside the device-or-replay branch: clearing, key copy, mouse
// edges, button edges, directions and function keys.
void UpdateInputStateFrom(InputState& input, const std::uint8_t keys[256], const LiveInputReadings& live,
                          InputReplaySource* replay, const KeyRepeatTiming& timing)
{
    // An ended replay returns before anything is touched, so every flag, pressed ones included,
    // keeps the last pass's value.
    if (replay != nullptr && replay->Ended()) {
        return;
    }
    // Cleared first because the live path sets down and right only when up and left are clear.
    input.up = 0;
    input.down = 0;
    input.left = 0;
    input.right = 0;
    input.ctrlHeld = 0;
    input.shiftHeld = 0;
    // The key array is normalized to 0/1 on both paths; the function keys and the captures read it
    // even during replay.
    for (int i = 0; i < 256; ++i) {
        input.keyState[i] = Flag(keys[i] != 0);
    }
    input.dir8 = 0;
    input.dir4 = 0;
    if (replay != nullptr) {
        TakeReplayedFrame(input, *replay);
        // The replay holds no pad buttons: the key-configuration capture reads pad 1 as it is,
        // as the key array is.
        input.padBits = live.padBits;
    } else {
        TakeLiveDevices(input, live);
    }
    // The mouse edges use their own previous-button fields, kept after both paths have set the
    // buttons.
    input.mouseLeftPressed = Flag(input.mouseLeft != 0 && input.prevMouseLeft == 0);
    input.mouseRightPressed = Flag(input.mouseRight != 0 && input.prevMouseRight == 0);
    input.mouseMiddlePressed = Flag(input.mouseMiddle != 0 && input.prevMouseMiddle == 0);
    input.prevMouseLeft = input.mouseLeft;
    input.prevMouseRight = input.mouseRight;
    input.prevMouseMiddle = input.mouseMiddle;

    // Edges of the held buttons. On the live path these equal the raw edges; on the replay path
    // they come only from the recorded frame.
    input.decidePressed = Pressed(input.decideHeld, input.previous.decide);
    input.cancelPressed = Pressed(input.cancelHeld, input.previous.cancel);
    input.subPressed = Pressed(input.subHeld, input.previous.sub);
    input.fourthPressed = Pressed(input.fourthHeld, input.previous.fourth);

    // Runs after the direction flags are final, because it reads them and updates their previous
    // values.
    UpdateDirections(input, timing);

    // The function keys are read from the key array on both paths, so they work while a replay
    // plays.
    input.f4Held = input.keyState[kKeyF4];
    input.f5Held = input.keyState[kKeyF5];
    input.f8Held = input.keyState[kKeyF8];
    input.f9Held = input.keyState[kKeyF9];
    input.f12Held = input.keyState[kKeyF12];
    input.f4Pressed = Pressed(input.f4Held, input.previous.f4);
    input.f5Pressed = Pressed(input.f5Held, input.previous.f5);
    input.f8Pressed = Pressed(input.f8Held, input.previous.f8);
    input.f9Pressed = Pressed(input.f9Held, input.previous.f9);
    input.f12Pressed = Pressed(input.f12Held, input.previous.f12);
}

void UpdateInputState(InputState& input, InputReplaySource* replay, const KeyRepeatTiming& timing)
{
    // Zeroed so any entry the library does not fill reads as up.
    std::uint8_t keys[256] = {};
    GetKeyboardStateAll(keys);
    LiveInputReadings live;
    // During replay the pointer, buttons and wheel are not read; only pad 1's bits are, for the
    // pad capture.
    if (replay == nullptr) {
        live = ReadLiveInput();
    } else {
        live.padBits = GetJoypadInputBits(kPadOneWithKeyboard);
    }
    UpdateInputStateFrom(input, keys, live, replay, timing);
}

void WriteMousePositionFromScript(InputState& input, bool vertical, std::int32_t value, bool replaying)
{
    // Both references point into `input`, picked by axis; the other axis is left as it is.
    std::int32_t& position = vertical ? input.mouseY : input.mouseX;
    std::int32_t& previous = vertical ? input.prevMouseY : input.prevMouseX;
    // The previous place always takes the value, so the next live mouseDX is measured from the
    // script's place.
    previous = value;
    if (replaying) {
        position = value;
        return;
    }
    // With the main window inactive, only the previous place changes; the pointer and cursor keep
    // where they are.
    if (IsMainWindowActive() != 0) {
        position = value;
        // Moves the cursor to both current coordinates, the unwritten axis included.
        MoveMouseCursor(input.mouseX, input.mouseY);
        int x = 0;
        int y = 0;
        // The cursor is read back, not taken from `value`, so the compared place is what the next
        // device read should return.
        ReadMousePosition(&x, &y);
        NotePointerPlaced(input, x, y);
    }
}

void NotePointerPlaced(InputState& input, std::int32_t readX, std::int32_t readY)
{
    // Clamped the same way the live pass clamps, so an unmoved pointer compares equal next pass.
    input.readMouseX = std::clamp(readX, 0, kScreenWidth);
    input.readMouseY = std::clamp(readY, 0, kScreenHeight);
}
