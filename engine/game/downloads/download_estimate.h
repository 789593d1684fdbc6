// The speed and time-left figures of a running download (system variables 45 and 47): a history
// of five (size, time) samples, taken at most once a second, from which the speed over the
// window is computed. Used by the download's poll.
#pragma once

#include <cstdint>

class DownloadState;

// The first sample: nothing received at `startTime`; speed and time left 0.
void StartDownloadEstimate(DownloadState& download, std::uint32_t startTime);

// Takes a sample of `received` at `now` when a second has passed since the last one (the
// oldest leaves once five are held), then speed = bytes per second between the oldest and the
// newest sample (0 until two samples differ in time) and remaining = seconds for what is left at
// that speed (at least 1 byte a second; 0 while the total is unknown). 64-bit arithmetic, results
// held in the 32-bit range.
void UpdateDownloadEstimate(DownloadState& download, std::uint32_t now);
