// Keys and buttons as the game reads them from the window's events, one state per pass of the
// game's loop: every press reads as down for at least one pass, and a release as up for at least
// one pass before the same input's next press reads down. Used by the real window driver's key
// state and mouse buttons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The window's events reach us in bursts when the machine is busy, and a starved process can
// spend any time between two reads of one pass (the keyboard, then the pad with the keyboard's
// keys): read as the events leave them, or kept for a span of the clock, a press can come and go
// between the reads the game decides on and never be seen. Kept by the passes, a press counts
// however slowly they run, and a second press that came before the first one's release was
// read counts as a press of its own.
template <std::size_t Count>
class ShortPresses {
public:
    // A down or up event of input `index` (out of range: ignored). A down while the input is
    // already down is the key repeat, not a press.
    void Down(std::size_t index)
    {
        if (index < Count && !live_[index]) {
            live_[index] = true;
            if (unread_[index] < kMostUnread) {
                ++unread_[index];
            }
        }
    }
    void Up(std::size_t index)
    {
        if (index < Count) {
            live_[index] = false;
        }
    }
    // Everything let go at once (the focus went), presses not yet read included.
    void Clear()
    {
        live_ = {};
        unread_ = {};
        shown_ = {};
    }

    // A read in the game's pass `pass` (a count that moves on once per pass, wrapping): which
    // inputs read as down, into `down`. The first read of a pass decides for the whole pass.
    void Read(std::uint32_t pass, std::array<bool, Count>& down)
    {
        if (!readOnce_ || pass != readPass_) {
            readOnce_ = true;
            readPass_ = pass;
            for (std::size_t i = 0; i < Count; ++i) {
                Step(i);
            }
        }
        down = shown_;
    }

private:
    // Presses waiting to be read: more than a player's quickest taps while the game stalls.
    static constexpr std::uint8_t kMostUnread = 255;

    // A press waiting is shown, after a pass up when the input still reads down from the press
    // before it; else the input reads as the events leave it.
    void Step(std::size_t i)
    {
        if (unread_[i] == 0) {
            shown_[i] = live_[i];
        } else if (shown_[i]) {
            shown_[i] = false;
        } else {
            shown_[i] = true;
            --unread_[i];
        }
    }

    std::array<bool, Count> live_{};            // as the events leave it
    std::array<std::uint8_t, Count> unread_{};  // downs that no pass has shown yet
    std::array<bool, Count> shown_{};           // what this pass's reads give
    bool readOnce_ = false;
    std::uint32_t readPass_ = 0;
};
