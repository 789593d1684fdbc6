// The demo's sky: it is drawn wrapped round the screen at a moving phase, sideways by its speed
// and up and down with the map's shake, so each of its edges joins the opposite one without a
// seam.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tools/lib/demo_game_images.h"

namespace {

// The largest difference of one channel between two colours.
int ChannelStep(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16}) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

TEST(DemoGameImages, TheSkyJoinsAtItsEdges)
{
    constexpr int kWidth = 640, kHeight = 480;
    int seamRows = 0, seamColumns = 0;
    for (int y = 0; y < kHeight; ++y) {
        seamRows += ChannelStep(toolkit::DemoSkyColour(kWidth - 1, y), toolkit::DemoSkyColour(0, y)) > 1 ? 1 : 0;
    }
    for (int x = 0; x < kWidth; ++x) {
        seamColumns += ChannelStep(toolkit::DemoSkyColour(x, kHeight - 1), toolkit::DemoSkyColour(x, 0)) > 1 ? 1 : 0;
    }
    EXPECT_EQ(seamRows, 0) << "rows whose right end does not join their left end";
    EXPECT_EQ(seamColumns, 0) << "columns whose foot does not join their top";
}

}  // namespace
