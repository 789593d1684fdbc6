// The input update's stand-in.
#include "engine/game/pending/input_update.h"

#include <cstdint>

#include "engine/game/game_session.h"
#include "engine/game/input_state.h"
#include "media/media.h"

namespace {

// pressed is 1 only on the pass a key goes down while held was 0. Example: down on passes 1 and 2
// gives pressed 1, then 0, while held stays 1. held always follows the key.
void Edge(std::uint8_t& held, std::uint8_t& pressed, bool down)
{
    pressed = down && held == 0 ? 1 : 0;
    held = down ? 1 : 0;
}

}  // namespace

void UpdateInputFromKeys(InputState& input, const unsigned char keys[256])
{
    for (int i = 0; i < 256; ++i) {
        // Every key code's byte becomes 0 or 1, whatever non-zero value the array held.
        input.keyState[i] = keys[i] != 0 ? 1 : 0;
    }
    Edge(input.f4Held, input.f4Pressed, keys[kKeyF4] != 0);
    Edge(input.f5Held, input.f5Pressed, keys[kKeyF5] != 0);
    Edge(input.f8Held, input.f8Pressed, keys[kKeyF8] != 0);
    Edge(input.f9Held, input.f9Pressed, keys[kKeyF9] != 0);
    Edge(input.f12Held, input.f12Pressed, keys[kKeyF12] != 0);
}

void UpdateInputState()
{
    // The array is zeroed before the read, and only this local copy reaches the input state.
    std::uint8_t keys[256] = {};
    GetKeyboardStateAll(keys);
    UpdateInputFromKeys(GetInputState(), keys);
}
