// The program's end by request instead of by the player: after a number of main-loop passes
// (headless runs, tests, benchmarks), or at once on Ctrl+C and SIGTERM once they are watched;
// and the count of passes run. The game cycles and the main loop ask it whether to stop. A test
// that watches the running program from outside may have a report made every few passes.
#pragma once

#include <cstdint>

// The session's record of it.
struct ProgramEnd {
    std::int64_t passesRun = 0;  // since the session started
    std::int64_t endAtPass = 0;  // 0: never
    std::int64_t reportEvery = 0;               // 0: never
    void (*report)(std::int64_t pass) = nullptr;  // called after every reportEvery-th pass
};

// `passes` passes from now (0: never) the next pass sees the window as closed.
void EndAfterPasses(std::int64_t passes);
// `report` is called with the pass count after every `passes`-th pass from now on (0 or null:
// never). It only looks: the game goes on as without it.
void ReportEveryPasses(std::int64_t passes, void (*report)(std::int64_t pass));
// True when the loop is to end as if the window were closed.
bool ProgramEndRequested();
// Passes run since the session started, and the count of one more.
std::int64_t PassesRun();
void CountPass();
