/*
 * Tests for converting between red, green and blue components and screen pixel values. The screens
 * covered are ones described by bit masks, software screens and 8-bit palette screens. The fixture
 * resets the display state before and after each test. UseScreen sets both depths and builds the
 * screen's pixel format from three masks with no alpha mask. GetNearestColorValueImpl packs
 * components into a value, and GetColourComponents unpacks one, returning -1 for a palette index
 * out of range.
 */
#include "media/display/core/screen_colours.h"

#include <gtest/gtest.h>

#include "media/display/core/display_state.h"
#include "media/image/pixel_format.h"

namespace {

class ScreenColoursTest : public ::testing::Test {
protected:
    ScreenColoursTest() { ResetDisplayState(); }
    ~ScreenColoursTest() override { ResetDisplayState(); }

    static void UseScreen(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        DisplayState& state = TheDisplayState();
        state.mode.colourDepth = depth;
        state.mode.requestedDepth = depth;
        BuildPixelFormatFromMasksImpl(&state.screenFormat, depth, r, g, b, 0);
    }
};

TEST_F(ScreenColoursTest, ColourDepthIs16WhileUnset)
{
    // Right after a reset the depth reads 16, and once a requested depth is set that value is
    // returned instead.
    EXPECT_EQ(GetScreenColourDepth(), 16);
    TheDisplayState().mode.requestedDepth = 32;
    EXPECT_EQ(GetScreenColourDepth(), 32);
}

TEST_F(ScreenColoursTest, PackingOnDirectDrawScreens)
{
    struct Case {
        int depth;
        std::uint32_t r, g, b;
        int red, green, blue;
        std::uint32_t value;
    };
    // In 565, red 255 gives 31 and green 128 gives 32, so 0xF800 | 0x0400 = 0xFC00. Bits outside
    // every mask come out set, which gives the 555 spare bit and the 32-bit top byte (0xFF000000 |
    // 0xFF0000 | 0x8000). The last case keeps each component's low byte: 0x1FF becomes 0xFF, 0x100
    // becomes 0, and -1 becomes 0xFF.
    const Case cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, 255, 128, 0, 0xFC00},
        {16, 0x7C00, 0x03E0, 0x001F, 255, 255, 255, 0xFFFF},  // the spare bit is a fixed bit
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 255, 128, 0, 0xFFFF8000},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 0x1FF, 0x100, -1, 0xFFFF00FF},  // components cut to a byte
    };
    for (const Case& c : cases) {
        UseScreen(c.depth, c.r, c.g, c.b);
        EXPECT_EQ(GetNearestColorValueImpl(c.red, c.green, c.blue), c.value);
    }
}

TEST_F(ScreenColoursTest, ComponentsOnDirectDrawScreens)
{
    struct Case {
        std::uint32_t value;
        int red, green, blue;
    };
    UseScreen(16, 0xF800, 0x07E0, 0x001F);
    // Components are scaled to 0..255: red 16 of 31 gives 131, and the full 31 or 63 gives 255.
    const Case cases[] = {{16u << 11, 131, 0, 0}, {31u << 11, 255, 0, 0}, {63u << 5, 0, 255, 0}, {0x001F, 0, 0, 255}};
    for (const Case& c : cases) {
        int red = -1, green = -1, blue = -1;
        EXPECT_EQ(GetColourComponents(c.value, &red, &green, &blue), 0);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(green, c.green);
        EXPECT_EQ(blue, c.blue);
    }
}

TEST_F(ScreenColoursTest, ChannelWithoutBitsReadsAsZero)
{
    UseScreen(16, 0xF800, 0x07E0, 0);
    int blue = -1;
    // Null pointers for red and green are accepted, and only blue is written.
    EXPECT_EQ(GetColourComponents(0xFFFF, nullptr, nullptr, &blue), 0);
    EXPECT_EQ(blue, 0);
    // With no blue mask the low five bits lie outside every mask, so they come out set even for
    // blue 255.
    EXPECT_EQ(GetNearestColorValueImpl(0, 0, 255), 0x001Fu);  // only the fixed bits
}

TEST_F(ScreenColoursTest, SoftwareScreensUseTheRequestedDepth)
{
    UseScreen(16, 0xF800, 0x07E0, 0x001F);
    // With software rendering the requested 32 bits decide the layout instead of the 565 format
    // built above, and the components round-trip.
    TheDisplayState().softwareRender = 1;
    TheDisplayState().mode.requestedDepth = 32;
    const std::uint32_t value = GetNearestColorValueImpl(255, 128, 0);
    EXPECT_EQ(value & 0x00FFFFFFu, 0x00FF8000u);
    int red = 0, green = 0, blue = 0;
    EXPECT_EQ(GetColourComponents(value, &red, &green, &blue), 0);
    EXPECT_EQ(red, 255);
    EXPECT_EQ(green, 128);
    EXPECT_EQ(blue, 0);
}

TEST_F(ScreenColoursTest, PaletteScreens)
{
    DisplayState& state = TheDisplayState();
    state.mode.colourDepth = 8;
    // Every entry starts white, so only the three entries set below can be nearest to these
    // colours.
    for (auto& entry : state.paletteCopy) {
        entry = {255, 255, 255, 0};
    }
    state.paletteCopy[7] = {10, 20, 30, 0};
    state.paletteCopy[9] = {10, 20, 30, 0};
    state.paletteCopy[200] = {0, 0, 0, 0};
    EXPECT_EQ(GetNearestColorValueImpl(10, 20, 30), 7u);  // the lower of two equal entries
    // (12,20,31) is nearest to entry 7, and (0,0,1) is nearest to the black entry 200.
    EXPECT_EQ(GetNearestColorValueImpl(12, 20, 31), 7u);
    EXPECT_EQ(GetNearestColorValueImpl(0, 0, 1), 200u);
    int red = 0, green = 0, blue = 0;
    EXPECT_EQ(GetColourComponents(9, &red, &green, &blue), 0);
    EXPECT_EQ(blue, 30);
    // Indices from 256 up are refused with -1 and leave the outputs unchanged, as red keeping 77
    // shows.
    red = 77;
    EXPECT_EQ(GetColourComponents(256, &red, &green, &blue), -1);
    EXPECT_EQ(GetColourComponents(0xFFFFFFFFu, &red, &green, &blue), -1);
    EXPECT_EQ(red, 77);
}

}  // namespace
