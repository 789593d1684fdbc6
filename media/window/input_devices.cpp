// Reading any input through the window driver, and the outside-input mark.
#include "media/window/input_devices.h"

#include <cstdint>

#include "media/core/api_lock.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"

namespace {

constexpr int kCheckKeyboard = 1;
constexpr int kCheckPads = 2;
constexpr int kCheckMouse = 4;
constexpr int kPadCount = 8;
constexpr int kHookKeyCode = 0x44;

// Keys that stay "down" as a lock state on their own and so never count as input.
bool IsLockKey(int code)
{
    return code == 0x94 || code == 0x3A || code == 0x70;  // Kanji, Caps Lock, Kana
}

struct KeyBit {
    std::uint8_t code;
    int bit;
};

constexpr KeyBit kKeyboardBits[] = {
    {0x50, 0x1},    {0xD0, 0x1},    // keypad 2, Down
    {0x4B, 0x2},    {0xCB, 0x2},    // keypad 4, Left
    {0x4D, 0x4},    {0xCD, 0x4},    // keypad 6, Right
    {0x48, 0x8},    {0xC8, 0x8},    // keypad 8, Up
    {0x2C, 0x10},   {0x2D, 0x20},   {0x2E, 0x40},  // Z X C
    {0x1E, 0x80},   {0x1F, 0x100},  {0x20, 0x200},  // A S D
    {0x10, 0x400},  {0x11, 0x800},                  // Q W
    {0x01, 0x1000}, {0x39, 0x2000},                 // Escape, Space
};

bool hookKeyHeld = false;

}  // namespace

int KeyboardPadBits(const std::uint8_t keys[256])
{
    int bits = 0;
    for (const KeyBit& row : kKeyboardBits) {
        if ((keys[row.code] & 0x81) != 0) {
            bits |= row.bit;
        }
    }
    return bits;
}

int GetKeyboardStateAllImpl(std::uint8_t state[256])
{
    ActiveWindowDriver().readKeyboard(state);
    return 0;
}

int GetKeyboardStateAll(std::uint8_t state[256])
{
    return CallLocked(GetKeyboardStateAllImpl, state);
}

int GetJoypadInputBitsImpl(int inputCode)
{
    return ActiveWindowDriver().padBits(inputCode);
}

int GetJoypadInputBits(int inputCode)
{
    return CallLocked(GetJoypadInputBitsImpl, inputCode);
}

int GetMouseButtonsImpl()
{
    return ActiveWindowDriver().mouseButtons();
}

int GetMouseButtons()
{
    return CallLocked(GetMouseButtonsImpl);
}

int CheckAnyInputImpl(int checkFlags)
{
    const WindowDriver& driver = ActiveWindowDriver();
    // A query that finds input stopped starts it and reads nothing this time, whichever
    // devices it was asked about.
    if (driver.startInputIfStopped != nullptr && driver.startInputIfStopped()) {
        return 0;
    }
    if ((checkFlags & kCheckKeyboard) != 0) {
        std::uint8_t keys[256] = {};
        driver.readKeyboard(keys);
        for (int code = 0; code < 256; ++code) {
            if (keys[code] != 0 && !IsLockKey(code)) {
                return code;
            }
        }
        if (hookKeyHeld) {
            return kHookKeyCode;
        }
    }
    if ((checkFlags & kCheckPads) != 0) {
        for (int pad = 1; pad <= kPadCount; ++pad) {
            if (driver.padBits(pad) != 0) {
                return -1;
            }
        }
    }
    if ((checkFlags & kCheckMouse) != 0 && driver.mouseButtons() != 0) {
        return -1;
    }
    return 0;
}

int CheckAnyInput(int checkFlags)
{
    return CallLocked(CheckAnyInputImpl, checkFlags);
}

void SetHookKeyHeld(int held)
{
    hookKeyHeld = held != 0;
}
