// Screen colour values.
#include "media/display/core/screen_colours.h"

#include "media/display/core/display_state.h"
#include "media/image/pixel_format.h"

namespace {

// The depth GetScreenColourDepth reports while the display state's requestedDepth is 0.
constexpr int kDefaultDepth = 16;

// Depth 16 gets the cached RGB565 format; any other depth, 0 included, gets XRGB8888.
const PixelFormat* StandardFormatOf(int depth)
{
    return GetCachedPixelFormat(depth == 16 ? kFormatRgb565 : kFormatXrgb8888, 0, 0);
}

// Keeps the top `width` bits of the low byte of `component`, moved up to `location`. For example,
// 200 in a 5-bit channel at 11 becomes 200 >> 3 = 25, then 25 << 11 = 51200. A component of 300 is
// first cut to 44.
std::uint32_t PackChannel(int component, std::uint8_t width, std::uint8_t location)
{
    if (width == 0) {
        return 0;
    }
    const std::uint32_t value = static_cast<std::uint32_t>(component) & 255u;
    return width >= 8 ? value << location : (value >> (8 - width)) << location;
}

// For pure red (255, 0, 0) in RGB565, the red channel gives 31 << 11 = 63488; the green and blue
// channels give 0, and noMaskBits is added on top.
std::uint32_t Pack(const PixelFormat& format, int red, int green, int blue)
{
    return PackChannel(red, format.widthR, format.locationR) + PackChannel(green, format.widthG, format.locationG) +
           PackChannel(blue, format.widthB, format.locationB) + format.noMaskBits;
}

// A channel of width 0 has no levels: its component is 0 rather than a division by zero.
int ReadChannel(std::uint32_t value, std::uint32_t mask, std::uint8_t location, std::uint8_t width)
{
    // A width of 32 or more is also refused, because 1u << 32 is undefined.
    if (width == 0 || width >= 32) {
        return 0;
    }
    // Scales the channel's levels back to 0–255. For example, a 5-bit value of 31 gives 31 * 255 /
    // 31 = 255, and 16 gives 4080 / 31 = 131.
    const std::uint32_t levels = (1u << width) - 1u;
    return static_cast<int>((((value & mask) >> location) * 255u) / levels);
}

}  // namespace

int GetScreenColourDepth()
{
    const int requested = TheDisplayState().mode.requestedDepth;
    return requested != 0 ? requested : kDefaultDepth;
}

std::uint32_t GetNearestColorValueImpl(int red, int green, int blue)
{
    const DisplayState& state = TheDisplayState();
    // Searches all 256 palette entries for the smallest squared distance. The differences wrap as
    // unsigned values, but their squares still equal the true squares for components 0–255. The
    // strict < keeps the lowest index on a tie. The start value 0xFFFFFF exceeds the largest
    // possible distance (3 × 255² = 195075), so some entry is always taken.
    if (state.mode.colourDepth == 8) {
        std::uint32_t best = 0xFFFFFF;
        std::uint32_t bestIndex = 0;
        for (std::uint32_t i = 0; i < 256; ++i) {
            const PaletteEntry& entry = state.paletteCopy[i];
            const std::uint32_t dr = static_cast<std::uint32_t>(entry.red) - static_cast<std::uint32_t>(red);
            const std::uint32_t dg = static_cast<std::uint32_t>(entry.green) - static_cast<std::uint32_t>(green);
            const std::uint32_t db = static_cast<std::uint32_t>(entry.blue) - static_cast<std::uint32_t>(blue);
            const std::uint32_t distance = dr * dr + dg * dg + db * db;
            if (distance < best) {
                best = distance;
                bestIndex = i;
            }
        }
        return bestIndex;
    }
    // Software screens pack with the standard format of the requested depth, not with
    // screenFormat.
    if (state.softwareRender != 0) {
        return Pack(*StandardFormatOf(state.mode.requestedDepth), red, green, blue);
    }
    return Pack(state.screenFormat, red, green, blue);
}

int GetColourComponents(std::uint32_t value, int* red, int* green, int* blue)
{
    const DisplayState& state = TheDisplayState();
    if (state.mode.colourDepth == 8) {
        if (value > 255) {
            return -1;
        }
        const PaletteEntry& entry = state.paletteCopy[value];
        if (red != nullptr) *red = entry.red;
        if (green != nullptr) *green = entry.green;
        if (blue != nullptr) *blue = entry.blue;
        return 0;
    }
    const PixelFormat* format = &state.screenFormat;
    // Reading back uses the standard format only when the software screen's actual depth differs
    // from the requested one; otherwise it uses screenFormat.
    if (state.softwareRender != 0 && state.mode.colourDepth != state.mode.requestedDepth) {
        format = StandardFormatOf(state.mode.requestedDepth);
    }
    // Null outputs are skipped, so a caller can ask for a single channel.
    if (red != nullptr) *red = ReadChannel(value, format->maskR, format->locationR, format->widthR);
    if (green != nullptr) *green = ReadChannel(value, format->maskG, format->locationG, format->widthG);
    if (blue != nullptr) *blue = ReadChannel(value, format->maskB, format->locationB, format->widthB);
    return 0;
}
