// The library's key codes (the positional codes its key configuration stores) for the machine's
// physical key positions. Used by the input devices to keep the 256-byte key state.
#pragma once

namespace platform {

// The key code of a scancode the window's events carry, or 0 for a key the library does not
// know (it is then dropped).
int ScancodeToKeyCode(int scancode);

}  // namespace platform
