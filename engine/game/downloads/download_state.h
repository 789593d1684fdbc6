// The state of the one HTTP download a script may run at a time: its slot, target and the
// progress values that system variables 43 to 48 read. A member of the game cycle that each new
// cycle copies across, so it lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

class DownloadState {
public:
    std::uint8_t busy = 0;
    std::int32_t slot = -1;
    char fileName[128] = {};
    char folder[256] = {};
    std::uint8_t deleteAfter = 0;
    std::int32_t state = 0;      // 0 running or idle, 1 finished, -1 failed or aborted
    std::int32_t received = 0;   // bytes so far
    std::int32_t total = 0;      // size the server announced
    std::int32_t speed = 0;      // bytes per second, estimated
    std::uint32_t startTime = 0;
    std::int32_t elapsed = 0;    // milliseconds since the start
    std::int32_t remaining = 0;  // seconds left, estimated
    std::int32_t sampleSizes[5] = {};
    std::int32_t sampleTimes[5] = {};
    std::int32_t sampleCount = 0;
    std::int32_t resultVariable = 0;
    std::string targetPath;
    std::string url;
    std::string downloadFolder;
};
