// The on-screen log drawn over the screen: its lines at 16-pixel steps in white over the whole
// screen whatever the caller's draw area, blend and bright colour, which come back afterwards;
// the font is made by the first draw, and a font lost since the last draw is made again first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "media/graphics/graphics_backend.h"
#include "media/graphics/screen_log.h"
#include "media/graphics/text_drawing.h"
#include "tests/media/graphics/font_test_support.h"

namespace {

using graphics_test::FontTest;

class ScreenLogTest : public FontTest {
protected:
    ~ScreenLogTest() override { EndScreenLog(); }

    // The lit pixels of the screen's rows [top, bottom), as a count.
    static int LitPixels(int top, int bottom, std::uint32_t* lastLit)
    {
        const MEMIMG* screen = SoftwareDisplayState().targetImage;
        const int bytes = screen->format->bytesPerPixel;
        int lit = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < screen->width; ++x) {
                std::uint32_t value = 0;
                std::memcpy(&value, MemImgPixelAddress(*screen, x, y), static_cast<std::size_t>(bytes));
                if ((value & 0xFFFFFF) != 0) {
                    ++lit;
                    *lastLit = value & 0xFFFFFF;
                }
            }
        }
        return lit;
    }
};

TEST_F(ScreenLogTest, ItsLinesGoOverTheWholeScreenInPlainWhiteAndTheSettingsComeBack)
{
    ASSERT_TRUE(started_);
    ASSERT_EQ(InitScreenLog(), 0);
    EXPECT_FALSE(IsScreenLogEnabled());
    EXPECT_EQ(GetScreenLogFont(), -1) << "the font waits for the first draw";
    SetScreenLogLine(2, "ab");
    SetScreenLogLine(80, "ignored");
    SetScreenLogLine(-1, "ignored");
    MEMIMG* screen = SoftwareDisplayState().targetImage;
    ASSERT_NE(screen, nullptr);
    FillMemImgRect(screen, nullptr, 0);
    SetClipArea(300, 300, 310, 310);
    SetBlendModeImpl(3, 100);
    SetBrightColourImpl(10, 20, 30);

    ASSERT_EQ(DrawScreenLogOverScreen(), 0);
    EXPECT_EQ(IsFontHandleValid(GetScreenLogFont()), 1) << "made by the first draw";
    std::uint32_t colour = 0;
    EXPECT_EQ(LitPixels(0, 32, &colour), 0) << "lines 0 and 1 are empty";
    EXPECT_GT(LitPixels(32, 48, &colour), 0) << "line 2 lies at 32 pixels, outside the caller's draw area";
    EXPECT_EQ(colour, Backend().getNearestColorValue(255, 255, 255) & 0xFFFFFF) << "no bright colour, no blend";
    EXPECT_EQ(LitPixels(48, screen->height, &colour), 0);

    Rect area{};
    GetClipArea(&area);
    EXPECT_EQ(graphics_test::RectText(area), "(300,300,310,310)");
    EXPECT_EQ(TheDrawState().blendMode, 3);
    EXPECT_EQ(TheDrawState().blendParam, 100);
    EXPECT_EQ(TheDrawState().brightColour, 0x0A141Eu);
}

TEST_F(ScreenLogTest, ALostFontIsMadeAgainBeforeTheLinesAreDrawn)
{
    ASSERT_TRUE(started_);
    ASSERT_EQ(InitScreenLog(), 0);
    ASSERT_EQ(DrawScreenLog(), 0);
    ASSERT_NE(GetScreenLogFont(), -1);
    ASSERT_EQ(DeleteFontHandleImpl(GetScreenLogFont()), 0);
    EXPECT_EQ(IsFontHandleValid(GetScreenLogFont()), 0);
    SetScreenLogLine(0, std::string(300, 'a').c_str());
    FillMemImgRect(SoftwareDisplayState().targetImage, nullptr, 0);
    ASSERT_EQ(DrawScreenLog(), 0);
    EXPECT_EQ(IsFontHandleValid(GetScreenLogFont()), 1);
    std::uint32_t colour = 0;
    EXPECT_GT(LitPixels(0, 16, &colour), 0);
}

TEST_F(ScreenLogTest, NothingIsDrawnBeforeTheLogRuns)
{
    EXPECT_EQ(DrawScreenLog(), -1);
}

}  // namespace
