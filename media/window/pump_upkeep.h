// What the message pump runs besides its messages for the services above the window (sound
// and music): each pass calls these through one table, installed at the library start, so the
// window needs no include of those services. Unset entries do nothing.
#pragma once

#include <cstdint>

struct PumpUpkeep {
    void (*updateStreamSounds)() = nullptr;
    void (*updateMusicPlayState)() = nullptr;
    // The music sequencer's end-of-play notice (MM_MCINOTIFY), forwarded by the window procedure.
    void (*handleMciNotify)(std::uint64_t wParam, std::int64_t lParam) = nullptr;
};

// Installs the table (a copy is kept); InstallPumpUpkeep({}) removes every entry.
void InstallPumpUpkeep(const PumpUpkeep& upkeep);
const PumpUpkeep& ActivePumpUpkeep();
// The sound share of a pump pass (stream refills, then the music's play state). Every window
// driver's pass runs it: a stream sound that is not refilled runs out of data after its first
// fill.
void RunSoundUpkeep();
