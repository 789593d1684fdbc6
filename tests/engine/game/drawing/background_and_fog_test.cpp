// The background and the fog, recorded: the plain colour or the image by effect level and
// detail, ids that show nothing, the four parts that tile the image at its phase, phases that
// stay in range at any speed, the fog's blend and its place against the scroll, one load per id.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game/drawing/background_and_fog.h"
#include "tests/engine/game/drawing/map_drawing_fixture.h"
#include "tests/engine/support/message_recorder.h"

namespace {

using namespace testing_support;

struct Part {
    int x, y, sourceX, sourceY, width, height;
    std::string name;
};

std::vector<Part> Parts(const std::vector<std::string>& lines)
{
    std::vector<Part> out;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "part") continue;
        Part part{};
        int transparent = 0;
        int turn = 0;
        in >> part.x >> part.y >> part.sourceX >> part.sourceY >> part.width >> part.height >> part.name >>
            transparent >> turn;
        EXPECT_EQ(transparent, 1) << line;
        EXPECT_EQ(turn, 0) << line;
        out.push_back(part);
    }
    return out;
}

// The four parts of an image of w x h at phase (px, py) pixels.
std::vector<std::string> TiledAt(const std::string& name, int px, int py, int w, int h)
{
    const auto part = [&](int x, int y, int sx, int sy, int pw, int ph) {
        return "part " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(sx) + " " +
               std::to_string(sy) + " " + std::to_string(pw) + " " + std::to_string(ph) + " " + name + " 1 0";
    };
    return {part(px, py, 0, 0, 5120 - px, 3840 - py), part(0, 0, w - px, h - py, px, py),
            part(0, py, w - px, 0, px, 3840 - py), part(px, 0, 0, h - py, 5120 - px, py)};
}

class BackgroundAndFogTest : public MapDrawingFixture {
protected:
    BackgroundAndFogTest()
    {
        MakeMap(20, 15);
        FakeGroup("Picture\\sky.png", 0, 64, 32, 1, 1, "sky");
        FakeGroup("Picture\\fog.png", 0, 40, 24, 1, 1, "fog");
        SetBackdrop(0, "Picture\\sky.png", 16, -8, 10, 20, 30);
        SetBackdrop(1, "Picture\\fog.png", 24, 8);
        SetBackdrop(2, "Picture\\nosuch.png", 1, 1, 40, 50, 60);
        SetBackdrop(3, "", 1, 1);
    }
    std::vector<std::string> Background()
    {
        const std::size_t first = recorder.lines.size();
        DrawBackground(background, DrawLinks());
        return LinesFrom(first);
    }
    std::vector<std::string> Fog()
    {
        const std::size_t first = recorder.lines.size();
        DrawFog(fog, DrawLinks());
        return LinesFrom(first);
    }
    MainInterpreter& Interpreter() { return GetMainInterpreter(); }

    BackgroundDrawer background;
    FogDrawer fog;
};

TEST_F(BackgroundAndFogTest, EffectLevelAndDetailChooseThePlainColourOrTheImageAndIdsThatShowNothing)
{
    struct Case {
        int effectLevel, detail, id;
        std::vector<std::string> expected;
        int boxes;  // message boxes shown
    };
    const std::string sky = "sky:0";
    std::vector<std::string> skyFrame = TiledAt(sky, 2, 31, 64, 32);
    skyFrame.insert(skyFrame.begin(), "blend 0 255");
    const std::vector<std::string> black = {"blend 0 255", "box 0 0 640 480 #000000 1"};
    const Case cases[] = {
        {0, 0, -1, {}, 0},
        {0, 0, 0, skyFrame, 0},
        {0, 0, 2, {}, 1},
        {0, 0, 3, {}, 0},  // an empty name reads nothing and shows no box
        {0, 1, 0, skyFrame, 0},
        {1, 0, -1, black, 0},
        {1, 0, 0, {"blend 0 255", "box 0 0 640 480 #0A141E 1"}, 0},
        {1, 0, 2, {"blend 0 255", "box 0 0 640 480 #28323C 1"}, 0},
        {2, 0, 0, {"blend 0 255", "box 0 0 640 480 #0A141E 1"}, 0},
        {1, 1, 0, skyFrame, 0},
        {2, 1, 0, skyFrame, 0},
        {2, 1, -1, {}, 0},
        {2, 1, 2, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.effectLevel) + " detail " + std::to_string(c.detail) + " id " +
                     std::to_string(c.id));
        MessageRecorder boxes;
        background = BackgroundDrawer{};
        Interpreter().effectLevel = c.effectLevel;
        Interpreter().mapLayerA[0] = c.id;
        Interpreter().mapLayerA[1] = 0;
        Interpreter().mapLayerA[2] = 0;
        words.backgroundDetail = c.detail;
        EXPECT_EQ(Background(), c.expected);
        EXPECT_EQ(boxes.shown.size(), static_cast<std::size_t>(c.boxes));
        if (c.effectLevel >= 1 && c.detail == 0) {
            EXPECT_EQ(background.colourId, c.id);
        } else {
            // The image branch took the id and, for an id present, its speeds.
            EXPECT_EQ(background.loadedId, c.id);
            if (c.id == 0) {
                EXPECT_EQ(Interpreter().mapLayerA[1], 16);
                EXPECT_EQ(Interpreter().mapLayerA[2], -8);
            } else {
                EXPECT_EQ(background.group, -1) << "a failed or absent image keeps no group";
            }
        }
    }
}

TEST_F(BackgroundAndFogTest, ThePhaseMovesByTheSpeedsAndStaysInsideTheImageAtAnySpeed)
{
    Interpreter().mapLayerA[0] = 0;
    EXPECT_EQ(Parts(Background()).size(), 4u);  // loads: speeds 16, -8
    EXPECT_EQ(background.phaseX, 16);
    EXPECT_EQ(background.phaseY, 248);
    Background();
    EXPECT_EQ(background.phaseX, 32);
    EXPECT_EQ(background.phaseY, 240);

    // Script speeds far past the image, either way: the phase is taken into 0 to 8 x size - 1.
    struct Case {
        std::int32_t speedX, speedY;
    };
    const Case cases[] = {{-9000, 9000}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {-513, 511}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speedX) + "," + std::to_string(c.speedY));
        Interpreter().mapLayerA[1] = c.speedX;
        Interpreter().mapLayerA[2] = c.speedY;
        for (int frame = 0; frame < 3; ++frame) {
            const std::int64_t expectX = ((static_cast<std::int64_t>(background.phaseX) + c.speedX) % 512 + 512) % 512;
            const std::int64_t expectY = ((static_cast<std::int64_t>(background.phaseY) + c.speedY) % 256 + 256) % 256;
            const std::vector<Part> parts = Parts(Background());
            ASSERT_EQ(parts.size(), 4u);
            EXPECT_EQ(background.phaseX, expectX);
            EXPECT_EQ(background.phaseY, expectY);
            EXPECT_GE(parts[0].x, 0);
            EXPECT_LT(parts[0].x, 64);
            EXPECT_GE(parts[0].y, 0);
            EXPECT_LT(parts[0].y, 32);
        }
    }
    // -9000 from 0 on an image 64 wide: 216 (27 pixels), not a negative phase.
    background.phaseX = 0;
    Interpreter().mapLayerA[1] = -9000;
    Interpreter().mapLayerA[2] = 0;
    background.phaseY = 0;
    EXPECT_EQ(Parts(Background())[0].x, 27);

    // The frame factor multiplies the background's speed; the shake moves the phase after it.
    host.words.frameFactor = 2;
    background.phaseX = 0;
    background.phaseY = 0;
    Interpreter().mapLayerA[1] = 8;
    map.shakeOffsetX = 5;
    map.shakeOffsetY = -3;
    Background();
    EXPECT_EQ(background.phaseX, 16 + 5);
    EXPECT_EQ(background.phaseY, 0 - 3);
}

TEST_F(BackgroundAndFogTest, TheFogBlendsByItsKindWithItsParameterTakenIntoRange)
{
    Interpreter().mapLayerB[0] = 1;
    for (int kind = -1; kind <= 7; ++kind) {
        for (const int parameter : {-5, 0, 128, 255, 300}) {
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(parameter));
            Interpreter().mapLayerValue64 = kind;
            Interpreter().mapLayerValue65 = parameter;
            const std::vector<std::string> lines = Fog();
            ASSERT_EQ(lines.size(), 5u);
            const int mode = kind < 1 ? 1 : kind == 1 ? 2 : kind == 2 ? 3 : 4;
            const int clamped = parameter < 0 ? 0 : parameter > 255 ? 255 : parameter;
            EXPECT_EQ(lines[0], "blend " + std::to_string(mode) + " " + std::to_string(clamped));
        }
    }
}

TEST_F(BackgroundAndFogTest, TheFogIsPlacedAgainstTheScrollAndLeftOutFromEffectLevelTwo)
{
    Interpreter().mapLayerB[0] = 1;
    // Speeds from the database: 24, 8. The image is 40 x 24 (phases modulo 320 and 192).
    map.scrollX = 64 * 100;  // 800 in 1/8 pixel
    map.scrollY = -64 * 3;   // -24
    const std::vector<std::string> lines = Fog();
    EXPECT_EQ(Interpreter().mapLayerB[1], 24);
    EXPECT_EQ(Interpreter().mapLayerB[2], 8);
    EXPECT_EQ(fog.phaseX, 24);
    EXPECT_EQ(fog.phaseY, 8);
    // qx = (24 - 800) mod 320 = 184 (23 px); qy = (8 + 24) mod 192 = 32 (4 px).
    std::vector<std::string> expected = TiledAt("fog:0", 23, 4, 40, 24);
    expected.insert(expected.begin(), "blend 1 255");
    EXPECT_EQ(lines, expected);

    // The fog's speed is divided by the frame factor.
    host.words.frameFactor = 4;
    Fog();
    EXPECT_EQ(fog.phaseX, 24 + 6);
    EXPECT_EQ(fog.phaseY, 8 + 2);

    for (const int level : {2, 3}) {
        Interpreter().effectLevel = level;
        EXPECT_TRUE(Fog().empty());
    }
    Interpreter().effectLevel = 1;
    EXPECT_EQ(Parts(Fog()).size(), 4u);
    Interpreter().mapLayerB[0] = -1;
    EXPECT_TRUE(Fog().empty());
    EXPECT_EQ(fog.group, -1);
}

TEST_F(BackgroundAndFogTest, EachIdLoadsOnceAcross100FramesAndAMissingFileShowsOneBox)
{
    MessageRecorder boxes;
    Interpreter().mapLayerA[0] = 2;
    Interpreter().mapLayerB[0] = 2;
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_TRUE(Background().empty());
        EXPECT_TRUE(Fog().empty());
    }
    // Nothing is cached for a missing file: the background and the fog each tried it once.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].first, "■LoadGraphic error:ファイル Kelvarin\\Picture\\nosuch.png が見つかりません\n");
    EXPECT_EQ(boxes.shown[0].second, "ファイル読み込みエラー");
}

}  // namespace
