// The game's input pass and the hero control's frame.
#include "engine/game/game_input.h"

#include "engine/characters/hero_control.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "engine/game/input/input_update.h"
#include "engine/game/saves/replay.h"

namespace {

// The save run's replay playback as the input update's replay source: f1-f4 are the directions,
// f5-f8 the four buttons, f9-f11 the mouse buttons.
class PlaybackSource final : public InputReplaySource {
public:
    // The source keeps only a reference, so the playback must outlive it. UpdateGameInput builds
    // it on the stack for one update.
    explicit PlaybackSource(ReplayPlayback& playback) : playback_(playback) {}
    bool Ended() const override { return playback_.ended != 0; }
    // Each call consumes one recorded frame through PlayReplayFrame and copies it field by field
    // into the input update's layout.
    void PlayFrame(ReplayedInput& input) override
    {
        ReplayFrame frame;
        PlayReplayFrame(playback_, frame);
        input.up = frame.f1;
        input.down = frame.f2;
        input.left = frame.f3;
        input.right = frame.f4;
        input.decide = frame.f5;
        input.cancel = frame.f6;
        input.sub = frame.f7;
        input.fourth = frame.f8;
        input.mouseLeft = frame.f9;
        input.mouseRight = frame.f10;
        input.mouseMiddle = frame.f11;
        input.wheel = frame.wheel;
        input.moveX = frame.moveX;
        input.moveY = frame.moveY;
        input.mouseX = frame.mouseX;
        input.mouseY = frame.mouseY;
    }

private:
    ReplayPlayback& playback_;
};

}  // namespace

void UpdateGameInput()
{
    const MainInterpreter& interpreter = GetMainInterpreter();
    KeyRepeatTiming timing;
    timing.delay = interpreter.keyRepeatDelay;
    timing.interval = interpreter.keyRepeatInterval;
    // The key repeat timing is read afresh on every pass, so a change the interpreter makes to its
    // delay or interval takes effect on the next update.
    timing.frameFactor = GetGameSystem().frameFactor;
    // While a replay plays its recorded frames stand in for the devices.
    ReplayPlayback& playback = Session().saveRun.replay;
    // The source is built on every pass but handed over only while playing. Otherwise the pointer
    // is null and UpdateInputState reads the devices.
    PlaybackSource source(playback);
    UpdateInputState(GetInputState(), playback.playing != 0 ? &source : nullptr, timing);
}

void RunHeroControl()
{
    GameSystem& game = GetGameSystem();
    // The flag is 1 only when a transition is both active and started. It is written before
    // UpdateHeroControl runs, so the hero control sees this frame's value.
    game.transitionHolds = game.transitionActive != 0 && game.transitionStarted != 0 ? 1 : 0;
    UpdateHeroControl(GetCurrentMap(), GetHero(), HeroControlInputOf(GetInputState()), Session().heroControl);
}

HeroControlInput HeroControlInputOf(const InputState& input)
{
    HeroControlInput control;
    control.decideHeld = input.decideHeld != 0;
    control.mouseLeft = input.mouseLeft != 0;
    control.mouseDX = input.mouseDX;
    control.mouseDY = input.mouseDY;
    control.dir8 = input.dir8;
    // The confirmation comes from the right button's press, not from holding it.
    control.confirmPressed = input.mouseRightPressed != 0;
    return control;
}
