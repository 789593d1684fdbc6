// The input update's stand-in.
#include "engine/game/pending/input_update.h"

#include <cstdint>

#include "engine/game/game_session.h"
#include "engine/game/input_state.h"
#include "engine/game/saves/replay.h"
#include "media/media.h"

namespace {

void Edge(std::uint8_t& held, std::uint8_t& pressed, bool down)
{
    pressed = down && held == 0 ? 1 : 0;
    held = down ? 1 : 0;
}

}  // namespace

void UpdateInputFromKeys(InputState& input, const unsigned char keys[256])
{
    for (int i = 0; i < 256; ++i) {
        input.keyState[i] = keys[i] != 0 ? 1 : 0;
    }
    Edge(input.f4Held, input.f4Pressed, keys[kKeyF4] != 0);
    Edge(input.f5Held, input.f5Pressed, keys[kKeyF5] != 0);
    Edge(input.f8Held, input.f8Pressed, keys[kKeyF8] != 0);
    Edge(input.f9Held, input.f9Pressed, keys[kKeyF9] != 0);
    Edge(input.f12Held, input.f12Pressed, keys[kKeyF12] != 0);
}

void TakeReplayFrame(InputState& input, const ReplayFrame& frame)
{
    input.up = frame.f1;
    input.down = frame.f2;
    input.left = frame.f3;
    input.right = frame.f4;
    input.decideHeld = frame.f5;
    input.cancelHeld = frame.f6;
    input.subHeld = frame.f7;
    input.fourthHeld = frame.f8;
    Edge(input.prevMouseLeft, input.mouseLeftPressed, frame.f9 != 0);
    Edge(input.prevMouseRight, input.mouseRightPressed, frame.f10 != 0);
    Edge(input.prevMouseMiddle, input.mouseMiddlePressed, frame.f11 != 0);
    input.mouseLeft = frame.f9;
    input.mouseRight = frame.f10;
    input.mouseMiddle = frame.f11;
    input.wheel = frame.wheel;
    input.mouseDX = frame.moveX;
    input.mouseDY = frame.moveY;
    input.mouseX = frame.mouseX;
    input.mouseY = frame.mouseY;
    input.prevMouseX = frame.mouseX;
    input.prevMouseY = frame.mouseY;
}

void UpdateInputState()
{
    ReplayPlayback& replay = Session().saveRun.replay;
    if (replay.playing != 0 && replay.ended != 0) {
        return;
    }
    std::uint8_t keys[256] = {};
    GetKeyboardStateAll(keys);
    InputState& input = GetInputState();
    UpdateInputFromKeys(input, keys);
    if (replay.playing != 0) {
        ReplayFrame frame;
        PlayReplayFrame(replay, frame);
        TakeReplayFrame(input, frame);
    }
}
