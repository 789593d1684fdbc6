// Drawing the key-input lines: wrapped text and boxes, and the line with its cursor.
#include <algorithm>
#include <cstring>

#include "media/window/ime.h"
#include "media/window/key_input.h"
#include "media/window/window_services.h"

namespace {

int VisibleWidth(int left, int top, int right, int bottom, const Rect& area)
{
    // Gives the width of the part of the rectangle inside the area, or 0 when that part has no
    // height. With the area spanning 0 to 640, left 600 and right 700 give 40.
    const int l = std::clamp(left, area.left, area.right);
    const int r = std::clamp(right, area.left, area.right);
    const int t = std::clamp(top, area.top, area.bottom);
    const int b = std::clamp(bottom, area.top, area.bottom);
    return t < b ? r - l : 0;
}

// The walk both wrapped draws share. `draw` draws the piece at (x, y).
template <typename Draw>
int DrawWrapped(int x, int y, int width, int lineStep, Draw draw)
{
    const Rect area = window_services::ClipArea();
    const int areaWidth = area.right - area.left;
    // An empty area or a line that never moves down could loop for ever: stop instead.
    if (areaWidth <= 0 || area.bottom <= area.top || width <= 0) {
        return 0;
    }
    // A start left of or above the area is moved onto it. A start past the right edge wraps down
    // one line per area width: x 1300 in an area from 0 to 640 ends at 20, two lines lower.
    int x0 = std::max(x, area.left);
    int y0 = std::max(y, area.top);
    while (x0 >= area.right) {
        x0 -= areaWidth;
        y0 += lineStep;
    }
    if (y0 >= area.bottom) {
        return 0;
    }
    draw(x0, y0);
    // Whatever passes the right edge is hidden and drawn again on the next lines.
    int hidden = width - VisibleWidth(x0, y0, x0 + width, y0 + lineStep, area);
    while (hidden > 0 && lineStep > 0) {
        y0 += lineStep;
        if (y0 >= area.bottom) {
            break;
        }
        // Each later piece is drawn shifted left by the width already shown, so only its next part
        // falls inside the area. A width of 100 at 600 shows 40, then is drawn at -40 and shows
        // the remaining 60.
        const int left = area.left - (width - hidden);
        draw(left, y0);
        const int shown = VisibleWidth(area.left, y0, left + width, y0 + lineStep, area);
        // A piece that shows nothing would never end the loop.
        if (shown <= 0) {
            break;
        }
        hidden -= shown;
    }
    return 0;
}

}  // namespace

int DrawWrappedText(int x, int y, int lineStep, const char* text, std::uint32_t colour, std::uint32_t edgeColour,
                    int font)
{
    if (font == -1) {
        font = window_services::DefaultFontHandle();
    }
    window_services::TextureGraphicsOff textureOff;
    const int width = window_services::TextWidth(text, static_cast<int>(std::strlen(text)), font);
    return DrawWrapped(x, y, width, lineStep, [&](int px, int py) {
        window_services::RenderText(px, py, text, colour, font, edgeColour);
    });
}

int DrawWrappedBox(int x1, int y1, int x2, int y2, int lineStep, std::uint32_t colour, int fill)
{
    // Every piece repeats the full box, shifted; a width of 0 or less draws nothing.
    const int width = x2 - x1;
    const int height = y2 - y1;
    return DrawWrapped(x1, y1, width, lineStep, [&](int px, int py) {
        window_services::RenderBox(px, py, px + width, py + height, colour, fill);
    });
}

int DrawKeyInputHandleTextImpl(int x, int y, KeyInputHandle handle)
{
    const KeyInputRecord* line = FindKeyInputLine(handle);
    // A finished line is not drawn.
    if (line == nullptr || line->finished) {
        return -1;
    }
    KeyInputState& state = KeyInput();
    window_services::TextureGraphicsOff textureOff;
    const int font = state.font == -1 ? window_services::DefaultFontHandle() : state.font;
    const int size = window_services::FontSize(font);
    // The line step is the font size plus 30%, counted in whole tenths: size 16 gives 19, size 9
    // gives 9.
    const int lineStep = size + 3 * (size / 10);
    state.cursorShown = true;  // blinking is off
    // The cursor's x is the width of the bytes before it. The cursor is a 2-pixel box drawn before
    // the text.
    const int cursorX = x + window_services::TextWidth(line->text.get(), line->cursor, font);
    if (state.cursorShown) {
        DrawWrappedBox(cursorX, y, cursorX + 2, y + size, lineStep, state.colours[1], 1);
    }
    DrawWrappedText(x, y, lineStep, line->text.get(), state.colours[0], state.colours[7], font);
    // The IME composition is shown only on the active line.
    if (state.active == handle) {
        DrawImeComposition(cursorX, y, 5);
    }
    return 0;
}
