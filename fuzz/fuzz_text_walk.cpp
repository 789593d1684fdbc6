// Fuzzes the text walk with arbitrary bytes as Shift-JIS (or Korean) text: measuring, drawing
// into small images of every pixel form, plain and vertical, clipped anywhere, and the software
// road onto the screen, with the machine's own fonts. Nothing may read past the text, write
// outside an image or the glyph cache, and a measured length must equal the drawn one.
//
// Input: font choice, flags, image form and size, position, length, colour, clip, then the
// text bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/text_drawing.h"
#include "media/image/memimg.h"
#include "platform/fonts/font_service.h"

namespace {

// Every font type with and without an edge, each charset kind, and one size whose cache holds
// only the smallest number of glyphs, so that slots are reused within one string.
struct FontChoice {
    int size, type, charSet, edge;
};
constexpr FontChoice kFonts[] = {
    {16, 0, 1, -1}, {16, 1, 1, 2}, {16, 2, 0, -1}, {16, 3, 1, 3},
    {12, 2, 2, -1}, {79, 3, 1, 5}, {7, 1, 0, 1},   {24, 0, 1, 4},
};
constexpr int kFontCount = sizeof kFonts / sizeof kFonts[0];

struct Fonts {
    FontHandle handles[kFontCount];
    Fonts()
    {
        SetLogFileDisabled(true);
        InstallFontService(&platform::FreeTypeFontService());
        InstallDisplayOutput(&HeadlessDisplayOutput());
        ResetHeadlessDisplay();
        if (StartGraphicsSystem() != 0) {
            __builtin_trap();
        }
        // The graphics system lives for the run and ends before the leak check at exit.
        std::atexit([] { EndGraphicsSystem(); });
        for (int i = 0; i < kFontCount; ++i) {
            const FontChoice& f = kFonts[i];
            handles[i] = CreateFontToHandleImpl(nullptr, f.size, -1, f.type, f.charSet, f.edge, 0, -1, -1);
            if (handles[i] == -1) {
                __builtin_trap();
            }
        }
    }
};

struct Form {
    int layout, alpha;
};
constexpr Form kForms[] = {
    {kLayoutXrgb8888, 0}, {kLayoutXrgb8888, 1}, {kLayoutRgb565, 0}, {kLayoutRgb565, 1}, {kLayoutSingle8, 0},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    static Fonts fonts;
    fuzz_support::Input in{data, size};
    const FontHandle font = fonts.handles[in.Small(kFontCount)];
    const int flags = in.Byte();
    const int vertical = flags & 1;
    const int keep = (flags >> 1) & 1;
    const Form form = kForms[in.Small(sizeof kForms / sizeof kForms[0])];
    const int width = 1 + in.Small(64);
    const int height = 1 + in.Small(64);
    const int x = in.Signed(80);
    const int y = in.Signed(80);
    const int length = in.Signed(40);
    const ColorValue colour = in.Word();
    const Rect clip{in.Signed(8), in.Signed(8), width + in.Signed(8), height + in.Signed(8)};
    // The rest is the text, in a heap copy of exactly its bytes plus the terminator.
    const std::string text(reinterpret_cast<const char*>(data) + in.at, size - std::min(in.at, size));

    int measured[2] = {-1, -1};
    const int extent = ProcessCachedText(kTextMeasure, 0, 0, 0, 1.0, 1.0, text.c_str(), colour, nullptr, nullptr, 0,
                                         font, ~colour, length, vertical, measured);
    if (extent < 0 || GetTextWidthWithFontImpl(text.c_str(), length, font, vertical) != extent) {
        __builtin_trap();
    }

    MEMIMG image;
    if (SetupMemImg(&image, width, height, -1, 0, form.layout, 0, form.alpha, 0) != 0) {
        __builtin_trap();
    }
    int drawn[2] = {-1, -1};
    const int drawnExtent = ProcessCachedText(kTextDraw, x, y, 0, 1.0, 1.0, text.c_str(), colour, &image, &clip,
                                              keep, font, ~colour, length, vertical, drawn);
    ReleaseMemImg(&image);
    if (drawnExtent != extent || drawn[0] != measured[0] || drawn[1] != measured[1]) {
        __builtin_trap();
    }
    // The whole road: measured, composed into the font's scratch image and drawn on the screen.
    RenderTextWithFontImpl(x * 8, y * 6, text.c_str(), colour, font, ~colour, vertical);
    return 0;
}
