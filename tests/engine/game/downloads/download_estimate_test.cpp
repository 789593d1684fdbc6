// The speed and time-left estimate of a running download.
#include "engine/game/downloads/download_estimate.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/game/downloads/download_state.h"

namespace {

struct Step {
    std::uint32_t now;
    std::int32_t received;
    std::int32_t total;
    std::int32_t speed;
    std::int32_t remaining;
};

void Estimate(std::uint32_t start, std::initializer_list<Step> steps)
{
    DownloadState download;
    StartDownloadEstimate(download, start);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        download.received = step.received;
        download.total = step.total;
        UpdateDownloadEstimate(download, step.now);
        EXPECT_EQ(download.speed, step.speed);
        EXPECT_EQ(download.remaining, step.remaining);
        EXPECT_GE(download.sampleCount, 1);
        EXPECT_LE(download.sampleCount, 5);
    }
}

TEST(DownloadEstimate, SpeedOverTheLastFiveSamplesAndTimeLeft)
{
    Estimate(1000, {
                  {1000, 0, 1000, 0, 1000},    // one sample: no speed, at least a byte a second
                  {1500, 300, 1000, 0, 700},   // too soon for a sample
                  {2000, 500, 1000, 500, 1},   // 500 bytes in a second
                  {4000, 900, 1000, 300, 0},   // 900 in three seconds
                  {5000, 1000, 1000, 250, 0},
              });
    // Past five samples the oldest leaves: 1000 bytes a second over the last four seconds.
    Estimate(0, {
               {1000, 1000, -1, 1000, 0},
               {2000, 2000, -1, 1000, 0},
               {3000, 3000, -1, 1000, 0},
               {4000, 4000, -1, 1000, 0},
               {5000, 9000, -1, 2000, 0},  // samples at 1 s .. 5 s: 8000 bytes in 4 s
           });
}

TEST(DownloadEstimate, LargeSizesAndAWrappingClockStayInRange)
{
    // INT_MAX bytes in a second: times 1000 needs 64 bits.
    Estimate(0, {{1000, INT_MAX, INT_MAX, INT_MAX, 0}});
    // The millisecond clock wraps during the download: 500 is one second after 2^32 - 500.
    Estimate(UINT32_MAX - 499, {{500, 1000, 3000, 1000, 2}});
    // A total smaller than received (a server that lied) leaves nothing to wait for.
    Estimate(0, {{1000, 50, 10, 50, 0}});
}

}  // namespace
