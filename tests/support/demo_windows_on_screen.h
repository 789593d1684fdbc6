// The demo's windows as a player sees them in the program's window: the two-line choice open
// (its frame's border and its bar, in either of the bar's two frames) and the line its bar is on,
// a message up or not, the key-input line's letters (in the window, or in a headless run's frame)
// with its prompt, and a typed name in a message. Used by the tests that play the demo under Xvfb.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tests/support/dumped_frame.h"
#include "tests/support/x_player.h"
#include "tools/lib/demo_game_windows.h"

namespace testing_support {

// Pixels of the choice's bar, in either of its frames, inside the box [x0, x1) x [y0, y1).
inline int BarPixels(const WindowPicture& picture, int x0, int y0, int x1, int y1)
{
    return picture.Count(toolkit::kDemoBarRgb, x0, y0, x1, y1) + picture.Count(toolkit::kDemoBarSecondRgb, x0, y0, x1, y1);
}

// The choice open: its frame's border and its bar.
inline bool ChoiceOpen(const WindowPicture& picture)
{
    return picture.Count(toolkit::kDemoFrameBorderRgb, 0, 0, kWindowWidth, kWindowHeight) > 100 &&
           BarPixels(picture, 0, 0, kWindowWidth, kWindowHeight) > 50;
}

// The line of the two-line choice that its bar is on: 0 the first, 1 the second, -1 for none (or
// no choice).
inline int BarLine(const WindowPicture& picture)
{
    int frameTop = kWindowHeight, frameBottom = -1;
    for (int y = 0; y < kWindowHeight; ++y) {
        if (picture.Count(toolkit::kDemoFrameBorderRgb, 0, y, kWindowWidth, y + 1) > 0) {
            frameTop = std::min(frameTop, y);
            frameBottom = std::max(frameBottom, y);
        }
    }
    if (frameBottom < frameTop) {
        return -1;
    }
    const int middle = (frameTop + frameBottom) / 2;
    const int upper = BarPixels(picture, 0, frameTop, kWindowWidth, middle);
    const int lower = BarPixels(picture, 0, middle, kWindowWidth, frameBottom + 1);
    if (std::max(upper, lower) < 50) {
        return -1;
    }
    return upper > lower ? 0 : 1;
}

// A message's first line: the demo puts every message in a band at the screen's foot.
inline constexpr int kMessageLineTop = toolkit::kDemoMessageY;
inline constexpr int kMessageLineBottom = toolkit::kDemoMessageY + 24;

// No message shows: no text (the dark shadow under every character) at the start of its first
// line.
inline bool NoMessage(const WindowPicture& picture)
{
    int dark = 0;
    for (int y = kMessageLineTop; y < kMessageLineBottom; ++y) {
        for (int x = 0; x < 190; ++x) {
            const std::uint32_t c = picture.At(x, y);
            dark += (c >> 16) < 48 && ((c >> 8) & 0xFF) < 48 && (c & 0xFF) < 48 ? 1 : 0;
        }
    }
    return dark < 20;
}

// The key-input line's cursor: a bar two pixels wide of its font's height (16), in the line's
// colour (a headless frame of the open line shows it so).
inline constexpr int kCursorPixels = 2 * 16;

// Pixels of exactly the key-input line's colour: its cursor and the whole inside of its letters
// (their smoothed edges blend into what is under them).
inline int KeyInputPixels(const WindowPicture& picture)
{
    return picture.Count(toolkit::kDemoKeyInputRgb, 0, 0, kWindowWidth, kWindowHeight);
}
// The same in a frame a headless run wrote.
inline int KeyInputPixels(const DumpedFrame& frame)
{
    int count = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            count += frame.Rgb(x, y) == toolkit::kDemoKeyInputRgb ? 1 : 0;
        }
    }
    return count;
}

// The name prompt under the open key-input line: its text, in its colour (smoothed into what is
// under it, so matched within a tolerance).
inline bool PromptShows(const WindowPicture& picture)
{
    return picture.CountNear(toolkit::kDemoNamePromptRgb, 24, 0, toolkit::kDemoNamePromptY, kWindowWidth,
                             toolkit::kDemoNamePromptY + 24) > 40;
}

// From the first to the last pixel of the typed name's colour on a message's first line.
inline int NameSpan(const WindowPicture& picture)
{
    int first = kWindowWidth, last = -1;
    for (int y = kMessageLineTop; y < kMessageLineBottom; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            if (picture.CountNear(toolkit::kDemoTypedColourRgb, 24, x, y, x + 1, y + 1) != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return last - first;
}

// The typed name's colour smoothed into a message's first line: the name shows there.
inline bool NameGreeted(const WindowPicture& picture)
{
    return picture.CountNear(toolkit::kDemoTypedColourRgb, 24, 0, kMessageLineTop, kWindowWidth, kMessageLineBottom) > 20;
}

}  // namespace testing_support
