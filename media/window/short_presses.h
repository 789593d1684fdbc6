// Keys and buttons as the game reads them from the window's events: every press reads as down for
// at least kShortPressShownMs from the read that first showed it. The window's events reach us in
// bursts when the machine is busy, so a press's down and up can come in one drain, or between
// the two reads the game makes of one pass (the keyboard, then the pad with the keyboard's keys);
// read as the events leave them, such a press is never seen. Used by the real window driver's
// key state and mouse buttons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// About three frames: longer than the gap between any two reads of one game pass, shorter than
// the key repeat's first delay and than a deliberate double press.
inline constexpr std::uint32_t kShortPressShownMs = 50;

template <std::size_t Count>
class ShortPresses {
public:
    // A down or up event of input `index` (out of range: ignored).
    void Down(std::size_t index)
    {
        if (index < Count) {
            live_[index] = true;
            unread_[index] = true;
        }
    }
    void Up(std::size_t index)
    {
        if (index < Count) {
            live_[index] = false;
        }
    }
    // Everything let go at once (the focus went), kept presses included.
    void Clear()
    {
        live_ = {};
        unread_ = {};
        shown_ = {};
    }

    // A read at `now` (milliseconds, wrapping): which inputs read as down, into `down`.
    void Read(std::uint32_t now, std::array<bool, Count>& down)
    {
        for (std::size_t i = 0; i < Count; ++i) {
            if (unread_[i]) {
                unread_[i] = false;
                shown_[i] = true;
                shownSince_[i] = now;
            }
            if (shown_[i] && !live_[i] && now - shownSince_[i] >= kShortPressShownMs) {
                shown_[i] = false;
            }
            down[i] = live_[i] || shown_[i];
        }
    }

private:
    std::array<bool, Count> live_{};     // as the events leave it
    std::array<bool, Count> unread_{};   // a down came that no read has shown yet
    std::array<bool, Count> shown_{};    // a press is being shown (held, or kept after its up)
    std::array<std::uint32_t, Count> shownSince_{};
};
