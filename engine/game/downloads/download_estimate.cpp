// The download's speed and time-left estimate.
#include "engine/game/downloads/download_estimate.h"

#include <algorithm>
#include <limits>

#include "engine/game/downloads/download_state.h"

namespace {

// Five samples taken at least a second apart let the speed span about four seconds from the oldest
// to the newest.
constexpr int kSamples = 5;
constexpr std::uint32_t kSampleSpacingMilliseconds = 1000;

// Values outside the 32-bit range are held at its ends: 3,000,000,000 becomes 2,147,483,647.
std::int32_t HeldIn32Bits(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void StartDownloadEstimate(DownloadState& download, std::uint32_t startTime)
{
    std::fill(std::begin(download.sampleSizes), std::end(download.sampleSizes), 0);
    std::fill(std::begin(download.sampleTimes), std::end(download.sampleTimes), 0);
    // The first sample's size stays 0: nothing has been received at the start.
    download.sampleTimes[0] = static_cast<std::int32_t>(startTime);
    download.sampleCount = 1;
    download.speed = 0;
    download.remaining = 0;
}

void UpdateDownloadEstimate(DownloadState& download, std::uint32_t now)
{
    int count = std::clamp(download.sampleCount, 0, kSamples);
    // Times are the millisecond clock's 32 bits; differences are taken modulo 2^32, so a clock
    // that wraps during a download still counts forward.
    const auto timeOf = [&](int i) { return static_cast<std::uint32_t>(download.sampleTimes[i]); };
    // With no samples held, for example before any start, a sample is taken at once.
    if (count == 0 || now - timeOf(count - 1) >= kSampleSpacingMilliseconds) {
        // With the window full, every sample moves one place toward the front and the oldest is
        // dropped.
        if (count == kSamples) {
            std::copy(download.sampleSizes + 1, download.sampleSizes + kSamples, download.sampleSizes);
            std::copy(download.sampleTimes + 1, download.sampleTimes + kSamples, download.sampleTimes);
            --count;
        }
        download.sampleSizes[count] = download.received;
        download.sampleTimes[count] = static_cast<std::int32_t>(now);
        ++count;
    }
    download.sampleCount = count;
    const std::uint32_t span = count >= 2 ? timeOf(count - 1) - timeOf(0) : 0;
    if (span > 0) {
        const std::int64_t bytes = std::int64_t{download.sampleSizes[count - 1]} - download.sampleSizes[0];
        // Example: 0 bytes and 400,000 bytes held 4,000 ms apart give 100,000 bytes per second; a
        // size that went down gives 0.
        download.speed = HeldIn32Bits(std::max<std::int64_t>(bytes, 0) * 1000 / span);
    } else {
        download.speed = 0;
    }
    if (download.total == -1) {
        download.remaining = 0;
    } else {
        const std::int64_t left = std::max<std::int64_t>(std::int64_t{download.total} - download.received, 0);
        // Example: total 1,000,000, received 400,000 and speed 100,000 give 6 seconds; a speed of
        // 0 divides by 1, giving 600,000.
        download.remaining = HeldIn32Bits(left / std::max<std::int64_t>(download.speed, 1));
    }
}
