// Fuzzes running scripts: the input is a common-event file; its events load on a fresh game
// session and each runs ten frames in an interpreter of its own, beside the main interpreter
// with its auto-run events. No script may crash, read out of bounds or hang a frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/common_event_file.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "fuzz/fuzz_support.h"

namespace {

// Enough events for every kind of script; more only slow the fuzzer down.
constexpr std::size_t kEventsRun = 16;
constexpr int kFrames = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    StartGameSession();
    std::vector<std::uint8_t> file(data, data + size);
    try {
        ParseCommonEventFile(GlobalCommonEvents(), "BasicData\\CommonEvent.dat", file);
        StartNewGameCycle();
        const std::size_t count = std::min(GlobalCommonEvents().size(), kEventsRun);
        std::vector<EventInterpreter> runners(count);
        for (std::size_t id = 0; id < count; ++id) {
            StartInterpreter(runners[id], 0, false);
            LoadInterpreterCommands(runners[id], CommonEventScript(static_cast<std::int32_t>(id)), -1,
                                    static_cast<std::int32_t>(id));
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            RunInterpreter(GetMainInterpreter());
            for (EventInterpreter& runner : runners) {
                RunInterpreter(runner);
            }
        }
    } catch (const fuzz_support::ExitRequested&) {
    }
    return 0;
}
