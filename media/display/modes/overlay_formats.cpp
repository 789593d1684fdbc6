// The overlay format table.
#include "media/display/modes/overlay_formats.h"

#include "media/display/core/display_state.h"

namespace {

namespace dd = platform::ddraw;

// The size and flag values written into each row's pixel format below; 640 x 400 is the smallest
// screen for which GetOverlayPixelFormat answers with a format.
constexpr std::uint32_t kPixelFormatSize = 32;
constexpr std::uint32_t kFourCcFlag = 0x4;
constexpr std::uint32_t kRgbFlag = 0x40;
constexpr int kOverlayMinWidth = 640;
constexpr int kOverlayMinHeight = 400;

// Packs four characters into one value, with the first character in the low byte. Each character
// passes through unsigned char, so a negative char cannot spread sign bits into the higher bytes.
constexpr std::uint32_t FourCc(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

// The row order is the order the formats are tried, and the index kept in the mode block picks a
// row, so reordering rows changes what a stored index means.
const OverlayFormatRow kRows[kOverlayFormatCount] = {
    {" UYVY", {kPixelFormatSize, kFourCcFlag, FourCc('U', 'Y', 'V', 'Y'), 0, 0, 0, 0, 0}, {16, 0, 0, 0, 0, false}},
    {" YUY2", {kPixelFormatSize, kFourCcFlag, FourCc('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0}, {16, 0, 0, 0, 0, false}},
    {" 16-bit RGB 5:5:5 ", {kPixelFormatSize, kRgbFlag, 0, 16, 0x7C00, 0x03E0, 0x001F, 0}, dd::kFormatX1R5G5B5},
    {" 16-bit RGB 5:6:5 ", {kPixelFormatSize, kRgbFlag, 0, 16, 0xF800, 0x07E0, 0x001F, 0}, dd::kFormatR5G6B5},
};

}  // namespace

const OverlayFormatRow& OverlayFormat(int index)
{
    // No range check: index must lie in 0 to kOverlayFormatCount - 1.
    return kRows[index];
}

const DDPIXELFORMAT* GetOverlayPixelFormat()
{
    const DisplayState& state = TheDisplayState();
    const int index = state.mode.overlayFormatIndex;
    int width = 0;
    int height = 0;
    // The resolution is read on each call, so the same stored index gives null after a change to a
    // smaller mode: 640 x 480 passes, 320 x 240 does not.
    GetScreenResolution(&width, &height);
    if (state.directDraw == nullptr || index < 0 || index >= kOverlayFormatCount || width < kOverlayMinWidth ||
        height < kOverlayMinHeight) {
        return nullptr;
    }
    return &kRows[index].format;
}
