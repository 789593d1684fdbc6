// The once-per-pass update of the input state from the keyboard, pad 1 and the mouse, or from
// the replayed input during replay playback. The main loop and the map change run it; the hero
// control, the windows, the key-input command and the function keys read what it leaves.
#pragma once

#include <cstdint>

class InputState;

// One frame of replayed input: the four directions (up, down, left, right), the four buttons
// (decide, cancel, sub, fourth), the three mouse buttons (left, right, middle), the wheel, the
// pointer's movement and its place.
struct ReplayedInput {
    std::uint8_t up = 0, down = 0, left = 0, right = 0;
    std::uint8_t decide = 0, cancel = 0, sub = 0, fourth = 0;
    std::uint8_t mouseLeft = 0, mouseRight = 0, mouseMiddle = 0;
    std::int32_t wheel = 0;
    std::int32_t moveX = 0, moveY = 0;
    std::int32_t mouseX = 0, mouseY = 0;
};

// Where replayed frames come from while playback runs.
class InputReplaySource {
public:
    virtual ~InputReplaySource() = default;
    // The recorded input is used up: the update then changes nothing.
    virtual bool Ended() const = 0;
    // The next frame's input.
    virtual void PlayFrame(ReplayedInput& frame) = 0;
};

// The key repeat of the directions: delay and interval in frames (system variables 15 and 16),
// divided by the frame factor F.
struct KeyRepeatTiming {
    std::int32_t delay = 16;
    std::int32_t interval = 5;
    std::int32_t frameFactor = 1;
};

// What the live devices gave this pass: pad 1's bits with the keyboard's pad keys, the pointer in
// the client area, the mouse buttons (1 left, 2 right, 4 middle) and the wheel notches.
struct LiveInputReadings {
    std::int32_t padBits = 0;
    std::int32_t mouseX = 0, mouseY = 0;
    std::int32_t mouseButtons = 0;
    std::int32_t wheel = 0;
};

// The device reads of a live pass, through the library.
LiveInputReadings ReadLiveInput();

// One update from a key array (one byte per scan code, non-zero while down) and either the
// replay (non-null: its frame replaces the live devices, but for pad 1's bits, which the pad
// capture reads from `live`) or the live readings. Nothing changes while the replay source has
// ended. Allocates nothing.
void UpdateInputStateFrom(InputState& input, const std::uint8_t keys[256], const LiveInputReadings& live,
                          InputReplaySource* replay, const KeyRepeatTiming& timing);

// The update the main loop runs: the key array and pad 1 first (in replay too, so the function
// keys and the pad capture keep working), then the replay's frame or the live devices.
void UpdateInputState(InputState& input, InputReplaySource* replay, const KeyRepeatTiming& timing);

// A script's write of the pointer's x (system variable 71) or y (72). During replay the pointer
// and its previous place take the value; otherwise the previous place always does, and the
// pointer (and the mouse cursor) only while the main window is active.
void WriteMousePositionFromScript(InputState& input, bool vertical, std::int32_t value, bool replaying);

// After the game put the pointer somewhere (a script's write, the choice on its line): the
// pointer as the devices read it now (`readX`, `readY`, read back through the window as the
// player's moves are) becomes the place the next reading is compared with, so the game's own
// move is not taken for the player's.
void NotePointerPlaced(InputState& input, std::int32_t readX, std::int32_t readY);
