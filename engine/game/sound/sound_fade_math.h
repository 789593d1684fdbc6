// The arithmetic of sound requests and fades. Fade times and volumes come from scripts and the
// database as any 32-bit value, so every step here is bounded: nothing overflows, divides by
// zero or converts an out-of-range float.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// A request's fade counter: fade + 1 frames, a negative fade counting as 0, never past the
// largest counter.
inline std::int32_t FadeCounter(std::int32_t fade)
{
    if (fade < 0) {
        return 1;
    }
    return fade == std::numeric_limits<std::int32_t>::max() ? fade : fade + 1;
}

// A record's volume: 0 stands for 100.
inline std::int32_t DatabaseVolume(std::int32_t volume)
{
    return volume == 0 ? 100 : volume;
}

// A record's frequency: 0 stands for the file's own rate (-1).
inline std::int32_t DatabaseFrequency(std::int32_t frequency)
{
    return frequency == 0 ? -1 : frequency;
}

// The music player's volume for a record's volume: (volume, 100 when 0) x 2 + 15, at most 255.
inline std::int32_t MusicPlayerVolume(std::int32_t volume)
{
    const std::int64_t scaled = static_cast<std::int64_t>(DatabaseVolume(volume)) * 2 + 15;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, std::numeric_limits<std::int32_t>::min(), 255));
}

// volume x numerator / denominator in floating point (the product first), truncated toward
// zero, within the 32-bit range.
inline std::int32_t ScaleVolume(std::int32_t volume, std::int32_t numerator, std::int32_t denominator)
{
    const double scaled = static_cast<double>(volume) * numerator / denominator;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(scaled, lowest, highest));
}

// volume x fraction, the same way.
inline std::int32_t ScaleVolume(std::int32_t volume, double fraction)
{
    const double scaled = static_cast<double>(volume) * fraction;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(scaled, lowest, highest));
}

// The next value of a fade counter or an effect's delay: -1 once below 1, else `frames` fewer,
// not below 0.
inline std::int32_t CountDown(std::int32_t counter, std::int32_t frames)
{
    if (counter < 1) {
        return -1;
    }
    const std::int64_t next = static_cast<std::int64_t>(counter) - frames;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, counter));
}
