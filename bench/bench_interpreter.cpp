// Runs event scripts as the game does every frame. (1) Frames of 9,000 commands: variable
// operations on normal variables inside a loop, with a counter whose wrap ends the frame through
// a wait; Lua 5.4 runs the same loop over an integer table in the same process, and the ratio of
// commands per second is printed. (2) 100 interpreters, as the parallel runners hold them, each
// loading a shared 20-command list and running it to its end in every frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <lua5.4/lua.hpp>

#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kIterationsPerFrame = 1500;
constexpr int kCommandsPerIteration = 6;
constexpr int kCommandsPerFrame = kIterationsPerFrame * kCommandsPerIteration;

EventCommand Cmd(std::vector<std::int32_t> args, std::uint8_t indent = 0)
{
    EventCommand command;
    command.args = std::move(args);
    command.indent = indent;
    return command;
}

constexpr std::int32_t Var(std::int32_t n) { return 2000000 + n; }

// v0 += 1; v1 = v0 mod 1500; v2 = v1 / 1499; v4 += v0 AND 255; wait v2 frames; loop end.
CommandList LoopScript()
{
    return {
        Cmd({170}),
        Cmd({121, Var(0), Var(0), 1, 0x08}, 1),
        Cmd({121, Var(1), Var(0), 1500, 0x08 | (4 << 12)}, 1),
        Cmd({121, Var(2), Var(1), 1499, 0x08 | (3 << 12)}, 1),
        Cmd({121, Var(4), Var(0), 255, 0x08 | (1 << 8) | (5 << 12)}, 1),
        Cmd({180, Var(2)}, 1),
        Cmd({498}),
    };
}

const char kLuaLoop[] = R"(
local v = {0, 0, 0, 0, 0}
function frame()
  while true do
    v[1] = v[1] + 1
    v[2] = v[1] % 1500
    v[3] = v[2] // 1499
    v[5] = v[5] + (v[1] & 255)
    if v[3] > 0 then return end
  end
end
)";

void ScriptLoopFrames(benchmark::State& state)
{
    fuzz_support::QuietServices();
    StartGameSession();
    EventInterpreter interpreter;
    StartInterpreter(interpreter, 0, false);
    LoadInterpreterCommands(interpreter, ShareCommands(LoopScript()), -1, -1);
    RunInterpreter(interpreter);  // the first frame also runs the loop start
    for (auto _ : state) {
        RunInterpreter(interpreter);
    }
    state.SetItemsProcessed(state.iterations() * kCommandsPerFrame);
}
BENCHMARK(ScriptLoopFrames)->Unit(benchmark::kMicrosecond);

void LuaLoopFrames(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_dostring(lua, kLuaLoop);
    for (auto _ : state) {
        lua_getglobal(lua, "frame");
        lua_call(lua, 0, 0);
    }
    // The same five operations and the wait test per round, counted as six commands.
    state.SetItemsProcessed(state.iterations() * kCommandsPerFrame);
    lua_close(lua);
}
BENCHMARK(LuaLoopFrames)->Unit(benchmark::kMicrosecond);

void HundredRunnersFrame(benchmark::State& state)
{
    fuzz_support::QuietServices();
    StartGameSession();
    CommandList list;
    for (int i = 0; i < 19; ++i) {
        list.push_back(Cmd({121, Var(10 + i % 5), Var(10 + i % 5), i, 0x08 | ((i % 4) << 12)}));
    }
    list.push_back(Cmd({177}));
    const SharedCommands shared = ShareCommands(list);
    std::vector<EventInterpreter> runners(100);
    for (EventInterpreter& runner : runners) {
        StartInterpreter(runner, 0, false);
    }
    for (auto _ : state) {
        for (EventInterpreter& runner : runners) {
            if (!IsInterpreterBusy(runner)) {
                LoadInterpreterCommands(runner, shared, -1, 0);
            }
            RunInterpreter(runner);
        }
    }
}
BENCHMARK(HundredRunnersFrame)->Unit(benchmark::kMicrosecond);

// Prints ours against Lua after the runs: commands per second of each and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double perSecond = run.counters.count("items_per_second") != 0
                                         ? static_cast<double>(run.counters.at("items_per_second"))
                                         : 0.0;
            if (run.benchmark_name().starts_with("ScriptLoopFrames")) {
                ours_ = perSecond;
            } else if (run.benchmark_name().starts_with("LuaLoopFrames")) {
                lua_ = perSecond;
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (ours_ > 0 && lua_ > 0) {
            std::printf("script commands per second %.3g, Lua %.3g, ratio %.2f\n", ours_, lua_, ours_ / lua_);
        }
    }

private:
    double ours_ = 0;
    double lua_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
