// The player's input as the game sees it once per main-loop pass, and the key configuration
// (which keyboard key and pad button act as decide, cancel and sub) that scripts read and
// change through system variables 52 to 57 and name through system strings 1 to 6.
#pragma once

#include <cstdint>
#include <string>

class InputState {
public:
    std::uint8_t prevMouseLeft = 0, prevMouseRight = 0, prevMouseMiddle = 0;
    std::uint8_t up = 0, down = 0, left = 0, right = 0;
    std::uint8_t ctrlHeld = 0, shiftHeld = 0, ctrlPressed = 0, shiftPressed = 0;
    std::uint8_t upPressed = 0, downPressed = 0, leftPressed = 0, rightPressed = 0;
    std::uint8_t mouseLeft = 0, mouseRight = 0, mouseMiddle = 0;
    std::uint8_t mouseLeftPressed = 0, mouseRightPressed = 0, mouseMiddlePressed = 0;
    std::int32_t mouseX = 0, mouseY = 0;  // system variables 71, 72
    std::int32_t dir8 = 0, dir4 = 0, dir4Pressed = 0, dir4Repeat = 0, dir8Changed = 0, dir8Repeat = 0;
    std::int32_t wheel = 0;
    std::int32_t mouseDX = 0, mouseDY = 0;
    std::uint8_t decideRaw = 0, cancelRaw = 0, subRaw = 0, fourthRaw = 0;
    std::uint8_t decideRawPressed = 0, cancelRawPressed = 0, subRawPressed = 0, fourthRawPressed = 0;
    std::uint8_t decideHeld = 0, cancelHeld = 0, subHeld = 0, fourthHeld = 0;
    std::uint8_t decidePressed = 0, cancelPressed = 0, subPressed = 0, fourthPressed = 0;
    std::uint8_t f4Held = 0, f4Pressed = 0, f5Held = 0, f5Pressed = 0, f9Held = 0, f9Pressed = 0;
    std::uint8_t f8Held = 0, f8Pressed = 0, f12Held = 0, f12Pressed = 0;
    std::int32_t prevMouseX = 0, prevMouseY = 0;
    std::int32_t keyDecide = 44, keyCancel = 45, keySub = 42;  // scan codes: Z, X, left Shift
    std::int32_t padDecide = 16, padCancel = 32, padSub = 64;  // pad button bits
    std::uint8_t keyState[256] = {};

    // The update's own memory: last update's values of every flag whose press edge it takes,
    // the eight-direction code, the frames a direction has been held, and the pad bits of pad 1
    // with the keyboard that the pad capture reads.
    struct Previous {
        std::uint8_t up = 0, down = 0, left = 0, right = 0, ctrl = 0, shift = 0;
        std::uint8_t decideRaw = 0, cancelRaw = 0, subRaw = 0, fourthRaw = 0;
        std::uint8_t decide = 0, cancel = 0, sub = 0, fourth = 0;
        std::uint8_t f4 = 0, f5 = 0, f8 = 0, f9 = 0, f12 = 0;
        std::int32_t dir8 = 0;
    } previous;
    std::int32_t repeatCounter = 0;
    std::int32_t padBits = 0;
    // False until a live update has read the pointer: the state is made before the window, and
    // the first reading is taken as the previous position, so it moves nothing.
    bool pointerRead = false;
    // The pointer as the devices last gave it (clamped to the screen), and whether this update's
    // reading differs from it: the windows follow the pointer only then. The previous place the
    // movement above is taken from is also written by scripts and by the choice putting the
    // pointer on its line, and what they wrote can read back a pixel off (the full screen's
    // scale, the window's magnification, a place off the screen) or not at all (an inactive
    // window): such a difference is no hand on the mouse.
    std::int32_t readMouseX = 0, readMouseY = 0;
    std::uint8_t pointerMoved = 0;
    // What the captures remember: a key or button held when a capture began, which counts
    // only once released and pressed again.
    std::int32_t rememberedKey = 0;
    std::int32_t rememberedPadButton = 0;
};

// The live cycle's input state (the session's).
InputState& GetInputState();

// Slot 0 decide, 1 cancel, 2 sub. Keyboard: the scan code. Pad: 301 to 308 for the button bits
// 16 to 2048, 0 for another value; any other slot gives 0.
int GetKeyConfig(const InputState& input, int slot, bool keyboard);

// Sets a slot (keyboard: scan code 1 to 255; pad: 301 to 308); another slot of the same device
// that holds the value takes the old value of this slot. An out-of-range code shows the error
// box and changes nothing.
void SetKeyConfig(InputState& input, int code, int slot, bool keyboard);

// The display name of a slot: the key's name, or "ボタン1" to "ボタン8" for a pad button; the
// empty text for any other slot or value. Shift-JIS.
std::string GetKeyConfigName(const InputState& input, int slot, bool keyboard);

// The display name of a keyboard scan code 1 to 211 (Shift-JIS); "" for codes without a name.
std::string ScanCodeName(int code);

// The first newly pressed keyboard key of the state's key array for key-configuration screens
// and the key-input command: scan codes 2 to 124 in order, less Backspace, Enter, both Shifts
// and Space; right Ctrl (157) when none of them is down. A key remembered by a call with
// `remember` set gives 0 until it is released; 0 when nothing new is down.
int CaptureKeyboardKey(InputState& input, bool remember);
// The same for the buttons of pad 1 (with the keyboard's pad keys): 301 to 308 for the bits
// 16 to 2048, 0 when none is newly down.
int CapturePadButton(InputState& input, bool remember);
