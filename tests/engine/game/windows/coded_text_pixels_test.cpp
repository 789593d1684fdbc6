// The coded-text drawer through the library on the headless display with the real font
// service: on a grey back screen a colour code and a ruby show every glyph in its row's colour
// with its black shadow one pixel right and down, and the ruby above its base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/draw_calls.h"
#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/soft/draw_target_dd.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphics_system.h"
#include "media/image/memimg.h"
#include "platform/fonts/font_service.h"
#include "platform/text/sjis_text.h"
#include "tests/engine/game/windows/coded_text_fixture.h"

namespace coded_text_test {
namespace {

// Each channel is unpacked from one screen pixel. Red and Blue need that channel to lead both
// others by more than 60, and Dark needs all three under 100. So the 128 grey background passes
// none of the three, while a black shadow or a dark glyph edge passes Dark.
struct Rgb {
    int red, green, blue;
    bool Red() const { return red > green + 60 && red > blue + 60; }
    bool Blue() const { return blue > red + 60 && blue > green + 60; }
    bool Dark() const { return red < 100 && green < 100 && blue < 100; }
};

class CodedTextPixels : public ::testing::Test {
protected:
    // The constructor installs the FreeType font service and the headless display output, turns
    // off the log file and starts the graphics system. It also turns any error box into a test
    // failure. The destructor undoes each step, restoring the font service and error box that were
    // there before.
    CodedTextPixels()
    {
        previousService_ = InstalledFontService();
        InstallFontService(&platform::FreeTypeFontService());
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        ResetHeadlessDisplay();
        // The result is kept rather than checked here; the test asserts it before drawing
        // anything.
        started_ = StartGraphicsSystem() == 0;
        settings_.defaultFontSize = 24;
        settings_.systemDatabase = &database_;
        previousBox_ = InstallErrorBoxRecorder([](const std::string& line1, const std::string&) {
            ADD_FAILURE() << "error box: " << line1;
        });
    }
    ~CodedTextPixels() override
    {
        EndGraphicsSystem();
        InstallDisplayOutput(nullptr);
        SetLogFileDisabled(false);
        InstallFontService(previousService_);
        InstallErrorBoxRecorder(previousBox_);
    }

    // The pixel is read as one 32-bit word of screen_ and split into red from bits 16-23, green
    // from bits 8-15 and blue from bits 0-7. screen_ must have been set after the draw before this
    // is called.
    Rgb At(int x, int y) const
    {
        const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(MemImgPixelAddress(*screen_, x, y));
        return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }

    platform::FontService* previousService_ = nullptr;
    bool started_ = false;
    GameDatabase database_ = ColourDatabase(14);
    CodedTextSettings settings_;
    MEMIMG* screen_ = nullptr;
    ErrorBoxRecorder previousBox_;
};

TEST_F(CodedTextPixels, AColourCodeAndARubyDrawInTheirRowsWithTheShadowRightAndDown)
{
    ASSERT_TRUE(started_);
    ASSERT_EQ(SetDrawTarget(kBackScreen), 0);
    SetBlendMode(0, 255);
    // A mid grey fills the whole 640x480 back screen, so every colour check below can tell glyphs
    // and shadows from the background.
    RenderBox(0, 0, 640, 480, GetNearestColorValue(128, 128, 128), 1);
    TextFontCache cache(LibraryDrawCalls());
    cache.ResetTextFontCache("");
    TextObject text(100, 100, LibraryDrawCalls());
    text.showAll = 1;
    // Colour code 0x01 0x02 with byte 1 picks row 1 (red) for the first glyph. The ruby code 0x01
    // 0x09 then takes the base up to the comma and the ruby up to the bracket.
    text.sourceText = "\x01\x02\x01" + platform::SjisLiteral("漢") + "\x01\x09" + platform::SjisLiteral("字") + "," +
                      platform::SjisLiteral("じ") + "]";
    DrawCodedText(text, cache, settings_, true, 1.0, 1.0);
    screen_ = SoftDrawTargetImage();
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(text.lineWidths.size(), 1u);
    // Both base glyphs are double-byte and equally wide, so half the single line's width is where
    // the second one starts.
    const int baseLeft = 100 + text.lineWidths[0] / 2;  // the second glyph is the ruby's base

    // baseTop starts at the screen height, so the first red pixel at or right of baseLeft lowers
    // it to the base glyph's top row.
    int strongRed = 0, strongBlue = 0, baseTop = 480;
    long blueY = 0, blueX = 0, blues = 0;
    // The scan window runs 80 pixels each way from (90, 60), which takes in the glyphs at (100,
    // 100) and the space above them for the ruby.
    for (int y = 60; y < 140; ++y) {
        for (int x = 90; x < 170; ++x) {
            const Rgb p = At(x, y);
            // Only red, blue, black and grey are expected, so no pixel may lean green.
            EXPECT_FALSE(p.green > p.red + 60 && p.green > p.blue + 60) << x << "," << y << ": no other colour";
            if (p.Red() && x >= baseLeft) {
                baseTop = std::min(baseTop, y);
            }
            if (p.Blue()) {
                blueY += y;
                blueX += x;
                ++blues;
            }
            // Where a glyph is nearly opaque, the pixel right and down is the glyph or its shadow.
            const bool strong = (p.red > 200 && p.green < 40) || (p.blue > 200 && p.red < 40);
            if (strong) {
                const Rgb below = At(x + 1, y + 1);
                EXPECT_TRUE(below.Dark() || (p.Red() ? below.Red() : below.Blue()))
                    << "no shadow below and right of " << x << "," << y;
                strongRed += p.Red() ? 1 : 0;
                strongBlue += p.Blue() ? 1 : 0;
            }
        }
    }
    // More than 20 strong red pixels means the red glyphs were drawn. Any strong blue pixel means
    // the ruby took row 13's colour rather than the red in force.
    EXPECT_GT(strongRed, 20) << "both glyphs in row 1's red";
    EXPECT_GT(strongBlue, 0) << "the ruby in row 13's blue";
    ASSERT_GT(blues, 5);
    // The ruby's mean pixel must lie above the top of the red base, and horizontally within the
    // base glyph's span, from baseLeft to the line's end.
    EXPECT_LT(blueY / blues, baseTop) << "the ruby sits above its base";
    EXPECT_GE(blueX / blues, baseLeft);
    EXPECT_LT(blueX / blues, 100 + text.lineWidths[0]);
}

}  // namespace
}  // namespace coded_text_test
