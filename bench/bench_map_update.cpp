// One update of the current map as a busy game frame has it: 20 live common-event runners, each
// running a 10-command script to its end with one variable write (so the pages refresh every
// frame), and 200 map events on a 100 x 100 map. Absolute: the goal is at most 0.05 ms an
// update (no library does this update to compare with).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "engine/map/current_map.h"
#include "engine/map/precise_collision.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kRunners = 20;
constexpr int kEvents = 200;
constexpr std::int32_t kSide = 100;

CommonEventList Runners()
{
    CommonEventList list;
    for (int i = 0; i < kRunners; ++i) {
        CommonEvent event;
        event.id = i;
        event.trigger = i % 2 == 0 ? 0x03 : 0x02 | 0x10;  // always, or while variable 1 >= 0
        event.conditionVariable = 2000001;
        event.commands.clear();
        for (int c = 0; c < 9; ++c) {
            event.commands.push_back(EventCommand{});
        }
        EventCommand add;
        add.args = {121, 2000000 + i, 2000000 + i, 1, 0x08};
        event.commands.push_back(add);
        list.push_back(event);
    }
    return list;
}

void MapUpdate(benchmark::State& state)
{
    fuzz_support::QuietServices();
    ResetGameSession();
    GameCycle& cycle = CurrentGameCycle();
    GlobalCommonEvents() = Runners();
    ShareCommonEventScripts();
    MapWords mapWords;
    CollisionMemory collision;
    CurrentMap map(MapLinks{cycle.gameSystem, mapWords, cycle.mainInterpreter, cycle.variables, GetSystemDatabase(),
                            GlobalCommonEvents(), collision, MapSettings{}, {}});
    map.mapData.header.width = kSide;
    map.mapData.header.height = kSide;
    ResizeMapTiles(map.mapData, true, 0, 0);
    cycle.gameSystem.mapNumber = 1;
    std::vector<MapEvent> events(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        events[static_cast<std::size_t>(i)].id = i;
        events[static_cast<std::size_t>(i)].cellX = i % kSide;
        events[static_cast<std::size_t>(i)].cellY = i / kSide * 7;
        events[static_cast<std::size_t>(i)].graphicNumber = i % 2 == 0 ? 3 : -1;
    }
    ReplaceMapEvents(map, std::move(events));
    std::vector<CommonEventRunner> runners;
    for (int i = 0; i < kRunners; ++i) {
        runners.push_back(ConstructCommonEventRunner(i, map.links));
    }
    map.runners = std::move(runners);
    UpdateMap(map);
    for (auto _ : state) {
        UpdateMap(map);
    }
    const std::int32_t updates = cycle.variables.GetVariable(2000000);
    if (updates != static_cast<std::int32_t>(state.iterations()) + 1) {
        state.SkipWithError("a runner did not run once an update");
    }
    state.SetLabel("time is one update; goal <= 50 us");
}

}  // namespace

BENCHMARK(MapUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
