// The demo game started for a benchmark on the headless drivers: the game folder written to a
// temporary folder, the library started there and the databases loaded, all undone at the end.
// Used by the frame-loop and pacing benchmarks.
#pragma once

#include <filesystem>
#include <string>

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

}  // namespace bench_support
