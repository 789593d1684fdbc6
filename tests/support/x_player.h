// What a player does on a test's X server, and what the player sees: keys pressed through
// xdotool (down, held, up) and the program's 640 x 480 window read as X shows it. Used with
// ProgramOnX (tests/support/program_on_x.h).
#pragma once

// GoogleTest before Xlib, whose macros (Bool among them) would break its declarations.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"

namespace testing_support {

inline constexpr int kWindowWidth = 640;
inline constexpr int kWindowHeight = 480;

// xdotool on `display`; its exit status.
inline int Xdotool(const std::string& display, const std::string& arguments)
{
    return RunShell("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1");
}

// A key as a player presses it: down, held for `hold` (at least a tenth of a second, so a frame
// sees it), up, then `after` before anything else. False when xdotool failed. One xdotool run
// holds the key, so the hold is the one asked for: the key let go by a second run was held as
// long as a loaded machine took to start it (a step walked on for cells).
inline bool PressKey(const std::string& display, const std::string& key,
                     std::chrono::milliseconds hold = std::chrono::milliseconds(150),
                     std::chrono::milliseconds after = std::chrono::milliseconds(150))
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(hold.count()) / 1000.0);
    const bool pressed = Xdotool(display, "keydown " + key + " sleep " + seconds + " keyup " + key) == 0;
    std::this_thread::sleep_for(after);
    return pressed;
}

// A picture of the window's client area, 0xRRGGBB row by row.
struct WindowPicture {
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWindowWidth + x]; }
    bool operator==(const WindowPicture&) const = default;
    // Pixels of exactly `rgb` inside the box [x0, x1) x [y0, y1).
    int Count(std::uint32_t rgb, int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += At(x, y) == rgb ? 1 : 0;
            }
        }
        return count;
    }
    // Pixels within `tolerance` of `rgb` in every channel (the edges of smoothed glyphs blend into
    // what is under them) inside the box [x0, x1) x [y0, y1).
    int CountNear(std::uint32_t rgb, int tolerance, int x0, int y0, int x1, int y1) const
    {
        const auto near = [tolerance](std::uint32_t a, std::uint32_t b, int shift) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            return d <= tolerance && d >= -tolerance;
        };
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t pixel = At(x, y);
                count += near(pixel, rgb, 16) && near(pixel, rgb, 8) && near(pixel, rgb, 0) ? 1 : 0;
            }
        }
        return count;
    }
};

// The window's client area as the X screen shows it now; none when X cannot read it (the window
// went, or it is smaller). The server is held while it reads, so no frame the program puts
// meanwhile shows in part.
inline std::optional<WindowPicture> TakeWindowPicture(::Display* x, ::Window window)
{
    XGrabServer(x);
    XSync(x, False);
    XImage* image = XGetImage(x, window, 0, 0, kWindowWidth, kWindowHeight, AllPlanes, ZPixmap);
    XUngrabServer(x);
    XSync(x, False);
    if (image == nullptr) {
        return std::nullopt;
    }
    WindowPicture picture;
    picture.pixels.resize(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
    // A 24-bit screen's pixels are words of 0xRRGGBB already: read straight from the image, a
    // few milliseconds where a pixel at a time took tens, so the pictures of a busy machine come
    // close enough together to see a window that shows for a few frames.
    const bool words = std::endian::native == std::endian::little && image->bits_per_pixel == 32 &&
                       image->byte_order == LSBFirst && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                       image->blue_mask == 0xFF;
    for (int y = 0; y < kWindowHeight; ++y) {
        std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * kWindowWidth;
        if (words) {
            std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                        sizeof(std::uint32_t) * kWindowWidth);
            for (int xx = 0; xx < kWindowWidth; ++xx) {
                row[xx] &= 0xFFFFFF;
            }
        } else {
            for (int xx = 0; xx < kWindowWidth; ++xx) {
                row[xx] = static_cast<std::uint32_t>(XGetPixel(image, xx, y)) & 0xFFFFFF;
            }
        }
    }
    XDestroyImage(image);
    return picture;
}

// Pictures of the window every quarter second until `seen` holds for one (`what` says what that
// is): that one; a failure when the program ended first or kLongestStateWait passed.
template <typename Seen>
Waited<WindowPicture> WaitForWindowPicture(const std::string& what, ::Display* x, ::Window window,
                                           ChildProcess& program, Seen&& seen)
{
    std::optional<WindowPicture> picture;
    const ::testing::AssertionResult came = WaitWhileRunning(
        what, program,
        [&] {
            picture = TakeWindowPicture(x, window);
            return picture.has_value() && seen(*picture);
        },
        std::chrono::milliseconds(250));
    if (!came) {
        return came;
    }
    return std::move(*picture);
}

}  // namespace testing_support
