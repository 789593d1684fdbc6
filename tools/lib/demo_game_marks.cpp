// The demo's pointer and lock-on marks, keyed on (254, 0, 255).
#include "tools/lib/demo_game_marks.h"

#include "tools/lib/image_file_writer.h"

namespace toolkit {
namespace {

// This is the key colour (254, 0, 255) with full alpha.
constexpr std::uint32_t kKey = 0xFFFE00FFu;

// A white arrow pointing down, 16 x 16, with a dark rim.
std::vector<std::uint8_t> PointerMark()
{
    ToolImage image;
    image.width = 16;
    image.height = 16;
    image.pixels.assign(16 * 16, kKey);
    for (int y = 0; y < 16; ++y) {
        // Rows 0 to 7 are the shaft, 7 pixels wide. From row 8 the half-width falls from 7 to 0,
        // so row 8 spans x 0..15 and row 15 is the tip.
        const int half = y < 8 ? 3 : 15 - y;
        for (int x = 8 - half - 1; x <= 8 + half; ++x) {
            // This skips any x outside the 16-pixel row.
            if (x < 0 || x >= 16) {
                continue;
            }
            const bool rim = x == 8 - half - 1 || x == 8 + half || y == 0 || y == 15;
            image.pixels[static_cast<std::size_t>(y) * 16 + x] = rim ? 0xFF202040u : 0xFFFFFFFFu;
        }
    }
    return WriteBmp(image, BmpOptions{});
}

// A yellow ring, 32 x 32.
std::vector<std::uint8_t> LockOnMark()
{
    ToolImage image;
    image.width = 32;
    image.height = 32;
    image.pixels.assign(32 * 32, kKey);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Doubled coordinates put the centre at 15.5, so the ring is symmetric. d between 24²
            // and 30² is a radius of 12 to 15 pixels.
            const int dx = 2 * x - 31;
            const int dy = 2 * y - 31;
            const int d = dx * dx + dy * dy;
            if (d <= 30 * 30 && d >= 24 * 24) {
                image.pixels[static_cast<std::size_t>(y) * 32 + x] = 0xFFFFD040u;
            }
        }
    }
    return WriteBmp(image, BmpOptions{});
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoMarkPictures()
{
    // The names end in .png but the bytes are BMP.
    return {{"Picture/右クリック.png", PointerMark()}, {"boss/ケルヴァリンロックオン.png", LockOnMark()}};
}

}  // namespace toolkit
