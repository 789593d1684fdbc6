// Frame counting, the effect level, the function keys and the project's random id.
#include <gtest/gtest.h>

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/frame_counter.h"
#include "engine/game/game_system.h"
#include "engine/game/input/input_state.h"
#include "engine/game/input/input_update.h"
#include "engine/game/project_settings.h"
#include "engine/game/settings_file.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

TEST(FrameCounterTest, SixtyFramesASecondReadsSixty)
{
    FrameCounterState counter;
    MainInterpreter interpreter;
    std::int32_t fps = 0;
    // 16.67 ms frames for two seconds from a start near the clock's wrap.
    const std::uint32_t start = 0xFFFFF000u;
    for (int frame = 0; frame < 120; ++frame) {
        // frame * 1000 / 60 truncates, so consecutive frames are 16 or 17 ms apart and 60 frames
        // span about one second.
        fps = CountFrame(counter, interpreter, true, start + static_cast<std::uint32_t>(frame * 1000 / 60));
    }
    // 120 frames at this pace give a rate of 60 and a frameCounterA of 2.
    EXPECT_EQ(fps, 60);
    EXPECT_EQ(interpreter.frameCounterD, 60);
    EXPECT_EQ(interpreter.frameCounterA, 2);
    EXPECT_EQ(interpreter.frameCounterB, 1);
}

TEST(FrameCounterTest, WholeSixtiesCountWhateverTheClockDoes)
{
    FrameCounterState counter;
    MainInterpreter interpreter;
    for (int frame = 0; frame < 90; ++frame) {
        // The clock stays at 1000 throughout, so any count can come only from the number of
        // frames. 90 frames make one whole sixty with 30 frames left over.
        CountFrame(counter, interpreter, true, 1000);
    }
    EXPECT_EQ(interpreter.frameCounterA, 1);
    EXPECT_EQ(interpreter.frameCounterC, 498);  // 30 frames x 16.6 ms
    EXPECT_EQ(interpreter.frameCounterB, 0);
}

TEST(EffectLevelTest, LevelsAreClampedAndPickTheSpeed)
{
    testing_support::ResetGameState();
    const struct {
        std::int32_t level;
        std::int32_t kept;
        float speed;
    } cases[] = {{-3, 0, 1.0f}, {0, 0, 1.0f}, {2, 2, 0.67f}, {5, 5, 0.25f}, {9, 5, 0.25f}};
    for (const auto& c : cases) {
        SetEffectLevel(c.level);
        EXPECT_EQ(GetMainInterpreter().effectLevel, c.kept) << c.level;
        EXPECT_EQ(EngineSettings().effectLevel, c.kept) << c.level;
        EXPECT_FLOAT_EQ(GetMainInterpreter().speedFactor, c.speed) << c.level;
    }
    // The settings are put back to their defaults so later tests do not see the last level set
    // here.
    EngineSettings() = SettingsValues{};
}

TEST(FunctionKeysTest, F9TogglesOnItsPressEdgeAndF12ReturnsToTheTitle)
{
    GameSystem game;
    InputState input;
    // These key codes index the 256-entry key array passed to the input update.
    constexpr int kKeyF9 = 67, kKeyF12 = 88;
    std::uint8_t keys[256] = {};
    // One call is one frame: it writes both keys, updates the input state, then handles the
    // function keys.
    const auto pass = [&](bool f9, bool f12) {
        keys[kKeyF9] = f9 ? 1 : 0;
        keys[kKeyF12] = f12 ? 1 : 0;
        UpdateInputStateFrom(input, keys, LiveInputReadings{}, nullptr, KeyRepeatTiming{});
        HandleFunctionKeys(game, input);
    };
    // After the first press mouseLock reads 0. Holding F9 keeps that value, and only a release
    // followed by a new press changes it to 1.
    pass(true, false);
    EXPECT_EQ(game.mouseLock, 0);
    pass(true, false);  // held: no second toggle
    pass(true, false);
    EXPECT_EQ(game.mouseLock, 0);
    pass(false, false);
    pass(true, false);
    EXPECT_EQ(game.mouseLock, 1);
    EXPECT_EQ(game.state, 1);
    pass(false, true);
    EXPECT_EQ(game.state, 0);
}

TEST(ProjectSettingsTest, TheRandomIdComesFromTheUnseededGenerator)
{
    // A seed of 1 is the state the C runtime's rand starts in when srand has not been called.
    CRuntimeRandom random(1);
    const ProjectSettings settings = MakeProjectSettings(random);
    EXPECT_EQ(settings.randomId, 33967);
    // The project settings hold 13 setting bytes, with the frame-rate byte at 60, and four texts.
    EXPECT_EQ(settings.settingBytes.size(), 13u);
    EXPECT_EQ(settings.settingBytes[kSettingFrameRate], 60);
    EXPECT_EQ(settings.texts.size(), 4u);
    EXPECT_EQ(settings.texts[1], "0000-0000");
}

}  // namespace
