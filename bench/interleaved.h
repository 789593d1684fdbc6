// Timing rivals fairly on a shared machine: every candidate runs in turns of about 25 ms, one
// after the other in the same process, and each reports its best turn. Used by every benchmark
// that prints a ratio against a peer or against memcpy.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

inline constexpr double kTurnSeconds = 0.025;
inline constexpr int kTurns = 10;

// Seconds per call of each candidate: the best of kTurns interleaved turns.
inline std::vector<double> BestSecondsPerCall(const std::vector<std::function<void()>>& candidates)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::int64_t> calls(candidates.size(), 1);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Warm up and size a turn from one timed call (and more while a call is very short).
        candidates[i]();
        std::int64_t n = 1;
        double seconds = 0;
        do {
            const auto start = Clock::now();
            for (std::int64_t k = 0; k < n; ++k) candidates[i]();
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (seconds < kTurnSeconds / 10) n *= 4;
        } while (seconds < kTurnSeconds / 10);
        calls[i] = std::max<std::int64_t>(1, static_cast<std::int64_t>(n * kTurnSeconds / seconds));
    }
    std::vector<double> best(candidates.size(), 1e30);
    for (int turn = 0; turn < kTurns; ++turn) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const auto start = Clock::now();
            for (std::int64_t k = 0; k < calls[i]; ++k) candidates[i]();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            best[i] = std::min(best[i], seconds / static_cast<double>(calls[i]));
        }
    }
    return best;
}

}  // namespace bench
