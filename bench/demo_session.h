// The demo game started for a benchmark on the headless drivers: the game folder written to a
// temporary folder, the library started there and the databases loaded, all undone at the end.
// Used by the frame-loop, demo-frame, pacing and save benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/game/game_scene.h"
#include "tools/lib/demo_game_writer.h"

namespace bench_support {

class DemoSession {
public:
    // Writes the demo game into the temporary folder `folderName` and starts it; Ok() tells. The
    // greeting's windows are left out unless `withGreeting`.
    explicit DemoSession(const char* folderName, bool withGreeting = false);
    // The same with the demo written by `options` (where a new game starts, say).
    DemoSession(const char* folderName, const toolkit::DemoGameOptions& options);
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    bool Ok() const { return error_.empty(); }
    // Why the start failed.
    const std::string& Error() const { return error_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path before_;
    bool started_ = false;
    std::string error_;
};

// The demo started as a DemoSession, its first game cycle begun on a scene whose clock never
// waits (the library's clock, a wait that returns at once): passes of the main loop timed
// without the pacing. Nothing is begun when the start failed.
class NoWaitDemo {
public:
    explicit NoWaitDemo(const char* folderName, bool withGreeting = false);
    NoWaitDemo(const char* folderName, const toolkit::DemoGameOptions& options);
    // Takes back any end the passes asked for.
    ~NoWaitDemo();
    NoWaitDemo(const NoWaitDemo&) = delete;
    NoWaitDemo& operator=(const NoWaitDemo&) = delete;

    bool Ok() const { return session_.Ok(); }
    const std::string& Error() const { return session_.Error(); }
    // One entry to the main loop for `passes` passes; each entry remakes the map's sprites and
    // drawers, as a new game cycle does once.
    void Run(std::int64_t passes = 1);
    // `count` entries of one pass each.
    void Passes(int count);

private:
    class NoWaitTime final : public PacingTime {
    public:
        std::uint32_t Now() override;
        void Wait(std::int32_t) override {}
    };

    DemoSession session_;
    GameScene scene_;
    NoWaitTime clock_;
};

}  // namespace bench_support
