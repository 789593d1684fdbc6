// The session's text: the coded text reads the live game's values, and a cycle's start makes the
// text font cache anew with the project's face.
#include <gtest/gtest.h>

#include "engine/base/system_services.h"
#include "engine/game/game_session.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

using namespace testing_support;

class LiveTextTest : public testing::Test {
protected:
    LiveTextTest() { ResetGameState(); }
    ~LiveTextTest() override { ResetGameState(); }
};

TEST_F(LiveTextTest, TheTextSettingsFollowTheLiveGame)
{
    GetMainInterpreter().defaultFontSize = 20;
    GetMainInterpreter().textSlot11 = 300;
    GetGameSystem().frameFactor = 2;
    GetGameSystem().osPlatformId = 1;

    const CodedTextSettings settings = LiveCodedTextSettings();
    EXPECT_EQ(settings.defaultFontSize, 20);
    EXPECT_EQ(settings.defaultSpeed, 300);
    EXPECT_EQ(settings.frameFactor, 2);
    EXPECT_EQ(settings.platformId, 1);
    EXPECT_EQ(settings.systemDatabase, &GetSystemDatabase());
    // The project's bytes: tile size 16, no narrowing, gaps 17 x 16 / 32 and 6 x 16 / 32.
    EXPECT_EQ(settings.tileSize, 16);
    EXPECT_EQ(settings.narrowing, 0);
    EXPECT_EQ(settings.lineGap, 8);
    EXPECT_EQ(settings.lineModeGap, 3);
}

TEST_F(LiveTextTest, AResetTakesTheProjectsFaceOrTheDefault)
{
    TextFontCache& cache = GetTextFontCache();
    cache.ResetTextFontCache("Other Face");
    EXPECT_EQ(cache.FaceName(), "Other Face");
    // The project names no face: the default one.
    ResetTextFontCache();
    EXPECT_EQ(cache.FaceName(), SJIS_TEXT("ＭＳ ゴシック"));
    EXPECT_EQ(cache.FontType(0), 2);
    EXPECT_EQ(cache.FontType(1), 3);
    EXPECT_EQ(cache.Count(), 0);
}

}  // namespace
