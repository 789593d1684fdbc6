// Reading any input through the window driver.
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

// Keys that stay "down" as a lock state on their own and so never count as input.
bool IsLockKey(int code)
{
    return code == 148 || code == 58 || code == 112;  // Kanji, Caps Lock, Kana
}

}  // namespace

int CheckAnyInputImpl(int checkFlags)
{
    const WindowDriver& driver = ActiveWindowDriver();
    if ((checkFlags & kCheckKeyboard) != 0) {
        std::uint8_t keys[256] = {};
        driver.readKeyboard(keys);
        for (int code = 0; code < 256; ++code) {
            if (keys[code] != 0 && !IsLockKey(code)) {
                return code;
            }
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

void NoteWindowInputEvent(const platform::NativeEvent& /*event*/) {}

void ReacquireInputDevices() {}

void ApplyJoypadVibration() {}

void UpdateJoypadVibration() {}

void SetHookKeyHeld(int /*held*/) {}
