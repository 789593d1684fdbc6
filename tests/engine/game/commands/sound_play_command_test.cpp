// The sound command on the live cycle's sound manager, its library calls recorded: what the
// packed first argument asks (play, preload, release, nothing), of which kind, and the id
// written, read from a variable or none; the fade from a variable and the start position only
// when the command holds five integers. And the sound reset, which resets the manager in place.
#include <string>
#include <vector>

#include "engine/game/game_session.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/game/sound/sound_manager_fixture.h"
#include "tests/engine/support/sound_call_recorder.h"

namespace {

using namespace testing_support;
using sound_manager_test::Only;

constexpr std::int32_t Packed(int action, int kind, std::int32_t id, int source = 0)
{
    return action | (kind << 4) | (id << 8) | (source << 24);
}

class SoundPlayCommandTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        sound_manager_test::AddStandardFiles(library);
        LoadedData().systemDatabase = sound_manager_test::StandardDatabase();
        Sound().UseCallsForTesting(SoundCallRecorder::Calls());
    }

    static SoundManager& Sound() { return CurrentGameCycle().sound; }
    // Runs `commands` for one frame; the calls they made.
    std::vector<std::string> Run(std::vector<EventCommand> commands)
    {
        library.Take();
        SetVar(0, 0);
        commands.push_back(Add(0));
        Load(std::move(commands));
        Frames(1);
        EXPECT_EQ(Var(0), 1) << "the script goes on in the same frame";
        return library.Take();
    }

    SoundCallRecorder library;
};

TEST_F(SoundPlayCommandTest, TheActionKindAndIdComeFromThePackedArgument)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> args;
        std::vector<std::string> reads;
        std::size_t queuedEffects;
    };
    const Case cases[] = {
        {"play music 1", {140, Packed(0, 0, 1), 0, 0}, {"read Kelvarin\\BGM\\b.ogg"}, 0},
        {"play background 1", {140, Packed(0, 1, 1), 0, 0}, {"read Kelvarin\\BGS\\wind.ogg"}, 0},
        {"play effect 7", {140, Packed(0, 2, 7), 0, 0}, {"read Kelvarin\\SE\\e7.wav"}, 1},
        {"preload effect 8", {140, Packed(1, 2, 8), 0, 0}, {"read Kelvarin\\SE\\e8.wav"}, 0},
        {"the id from variable 5 (9)", {140, Packed(0, 2, 3, 1), 0, NormalVar(5)}, {"read Kelvarin\\SE\\e9.wav"}, 1},
        {"id source 2: none, which stops every effect", {140, Packed(0, 2, 7, 2), 0, 0}, {}, 1},
        {"id source 15: none", {140, Packed(0, 2, 7, 15), 0, 0}, {}, 1},
        {"action 3 does nothing", {140, Packed(3, 2, 7), 0, 0}, {}, 0},
        {"action 15 does nothing", {140, Packed(15, 0, 1), 0, 0}, {}, 0},
        {"kind 3 has no sounds", {140, Packed(0, 3, 1), 0, 0}, {}, 0},
        {"kind 15 has no sounds", {140, Packed(1, 15, 1), 0, 0}, {}, 0},
        {"id 65535 is none", {140, Packed(0, 2, 65535), 0, 0}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sound().Reset();
        GetMainInterpreter().currentBgmId = -1;
        GetMainInterpreter().currentBgsId = -1;
        SetVar(5, 9);
        const std::vector<std::string> calls = Run({Cmd(c.args)});
        EXPECT_EQ(Only(calls, "read "), c.reads);
        EXPECT_EQ(Sound().State().queuedEffects.size(), c.queuedEffects);
    }
}

TEST_F(SoundPlayCommandTest, ReleaseStopsAndDeletesALoadedSound)
{
    Run({Cmd({140, Packed(1, 2, 7), 0, 0})});
    const std::vector<std::string> calls = Run({Cmd({140, Packed(2, 2, 7), 0, 0})});
    EXPECT_EQ(calls, (std::vector<std::string>{"stop h1", "delete h1"}));
    EXPECT_EQ(Sound().State().loadedEffects, 0);
    // Kinds without sounds release nothing.
    Run({Cmd({140, Packed(1, 2, 7), 0, 0})});
    EXPECT_TRUE(Run({Cmd({140, Packed(2, 3, 7), 0, 0}), Cmd({140, Packed(2, 15, 7), 0, 0})}).empty());
}

TEST_F(SoundPlayCommandTest, TheFadeIsAVariableAndThePositionNeedsFiveIntegers)
{
    SetVar(5, 20);
    std::vector<std::string> calls = Run({Cmd({140, Packed(0, 0, 1), NormalVar(5), 0})});
    EXPECT_EQ(Sound().State().musicFadeIn, 21);
    EXPECT_EQ(Sound().State().musicFadeLength, 21);
    EXPECT_TRUE(Only(calls, "position ").empty());
    EXPECT_EQ(Only(calls, "play "), (std::vector<std::string>{"play h1 3 1"}));

    // Five integers: the position is read too (a variable here) and the sound starts there.
    SetVar(6, 2000);
    calls = Run({Cmd({140, Packed(0, 0, 5), 0, 0, NormalVar(6)})});
    EXPECT_EQ(Only(calls, "position "), (std::vector<std::string>{"position 2000 h2"}));
    EXPECT_EQ(Only(calls, "play "), (std::vector<std::string>{"play h2 3 0"}));
    EXPECT_EQ(GetMainInterpreter().currentBgmId, 5);
}

TEST_F(SoundPlayCommandTest, TheResetDeletesEverySoundAndKeepsTheSameManager)
{
    const SoundManager* before = &Sound();
    const std::vector<std::string> calls =
        Run({Cmd({140, Packed(0, 0, 1), 0, 0}), Cmd({140, Packed(0, 2, 7), 0, 0}), Cmd({178})});
    EXPECT_EQ(calls.back(), "delete-all");
    EXPECT_EQ(&Sound(), before);
    EXPECT_EQ(Sound().State().musicPlaying, 0);
    EXPECT_EQ(Sound().State().musicFadeIn, -1);
    EXPECT_TRUE(Sound().State().queuedEffects.empty());
    EXPECT_TRUE(Sound().State().loaded[0].empty());
    // The current music stays the main interpreter's: asked for again, it stays silent.
    EXPECT_EQ(GetMainInterpreter().currentBgmId, 1);
    EXPECT_TRUE(Only(Run({Cmd({140, Packed(0, 0, 1), 0, 0})}), "read ").empty());
}

}  // namespace
