// The program's entry: starts the game in the current folder. Ctrl+C and SIGTERM end it as
// closing the window would; KELVARIN_END_AFTER_FRAMES=N ends it so after N passes and runs it
// unattended (error boxes do not wait for an answer), for tests. KELVARIN_REPORT_MAP=1 prints
// the current map's report on the standard error at the end, so a test can tell what the game
// did; KELVARIN_REPORT_MAP_EVERY=N prints it after every N passes as well, headed by the pass
// count, so a test driving the program from outside can wait for what it caused, and then
// "game ended: status N" (the status the process ends with, 0-255) as main returns, so such a
// test can tell the game's own end from the exit-time work of the libraries it loaded (the GL
// driver ends its threads after main returns).
// KELVARIN_VIRTUAL_CLOCK=1 runs it on a virtual clock (every wait passes at once), so a scripted
// run is quick and gives the same frames every time.
//
// SIGPIPE is ignored by the whole process from the top of the library's start, where the guard
// that ends a start whose display goes is armed, headless runs included (unless a handler was set
// before): a write to a display server that has just gone must fail, so the display library
// reports the loss and the game ends in order, where SIGPIPE's default ended the process. Every
// pipe and socket of the program shares that: a write to a peer that has gone fails with EPIPE
// (the network's sends ask for that themselves as well).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/system_services.h"
#include "engine/game/game_start.h"

namespace {

// A positive whole number, or 0 for anything else.
long long ParsePassCount(const std::string& text)
{
    if (text.empty() || text.size() > 15) {
        return 0;
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The map report while the game runs, headed by the passes run so far.
void PrintPassReport(std::int64_t pass)
{
    std::fprintf(stderr, "map report: pass %lld\n", static_cast<long long>(pass));
    std::fputs(LiveMapReport().c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

int main()
{
    std::optional<system_services::VirtualClockScope> virtualClock;
    if (system_services::ReadEnvironment("KELVARIN_VIRTUAL_CLOCK") == std::optional<std::string>("1")) {
        virtualClock.emplace();
    }
    system_services::WatchStopSignals();
    RunOptions options;
    if (const std::optional<std::string> passes = system_services::ReadEnvironment("KELVARIN_END_AFTER_FRAMES")) {
        options.endAfterPasses = ParsePassCount(*passes);
        options.unattended = true;
    }
    if (const std::optional<std::string> every = system_services::ReadEnvironment("KELVARIN_REPORT_MAP_EVERY")) {
        options.reportEveryPasses = ParsePassCount(*every);
        options.passReport = PrintPassReport;
    }
    const int status = RunGame(options);
    if (system_services::ReadEnvironment("KELVARIN_REPORT_MAP") == std::optional<std::string>("1")) {
        std::fputs(LiveMapReport().c_str(), stderr);
        std::fflush(stderr);
    }
    // The process's exit status is a byte: a failed start's -1 ends it with 255, and the end
    // line says what the process will.
    const int exitStatus = status & 0xFF;
    if (options.reportEveryPasses > 0) {
        std::fprintf(stderr, "game ended: status %d\n", exitStatus);
        std::fflush(stderr);
    }
    return exitStatus;
}
