// One update of the current map as a busy game frame has it: 20 live common-event runners, each
// running a 10-command script to its end with one variable write (so the pages refresh every
// frame), and 200 map events on a 100 x 100 map. Absolute: the goal is at most 0.05 ms an
// update (no library does this update to compare with).
//
// Then the same map with 200 events walking their routes (steps, faces and waits at speed 3;
// 100 show sprites, 100 map chips): with the 20 runners the goal is at most 0.2 ms a frame;
// without them the update is set against a plain loop that moves 200 characters along the
// same routes with the same reads (the range test, the two passability tests and a scan for
// blockers) and skips animation, triggers and timers: "vs_plain" is our time over the plain
// loop's, at most 10 is the goal. Last, the move test alone of every walker in four directions
// against the plain loop's same three scans: "vs_plain" is the plain loop's time over ours, at
// least 0.5 is the goal. Ours and the plain loop run interleaved in one process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "bench/interleaved.h"
#include "engine/characters/animation_intervals.h"
#include "engine/characters/character_moves.h"
#include "engine/characters/hero.h"
#include "engine/characters/passability.h"

#include "engine/characters/current_map.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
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
    StartGameSession();
    GameCycle& cycle = CurrentGameCycle();
    GlobalCommonEvents() = Runners();
    ShareCommonEventScripts();
    MapWords mapWords;
    CollisionMemory collision;
    CurrentMap map(MapLinks{cycle.gameSystem, mapWords, cycle.mainInterpreter, cycle.variables, GetSystemDatabase(),
                            GlobalCommonEvents(), LoadedData().commonEventScripts, collision, MapSettings{}, {}});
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

// The walkers' map: 200 events on rows ten apart, four cells apart on a row, each walking the
// same route; every tenth row shows sprites, the others map chips.
constexpr int kWalkers = 200;
constexpr int kWalkersPerRow = 25;
constexpr std::int32_t kCell = 64 * 16;
constexpr std::int32_t kWalkStep = 1 << (3 + 4);  // speed 3
constexpr std::int32_t kChip = 3;

std::vector<RouteCommand> WalkerRoute()
{
    const auto command = [](std::uint8_t code, std::int32_t arg = 0) {
        RouteCommand c;
        c.code = code;
        c.args = {arg};
        return c;
    };
    // Right, face right, wait 3; left, face left, wait 2.
    return {command(2), command(10), command(47, 3), command(1), command(9), command(47, 2)};
}

MapEventRecord WalkerRecord(int i)
{
    MapEventRecord record(i);
    record.x = (i % kWalkersPerRow) * 4;
    record.y = (i / kWalkersPerRow) * 10 + 5;
    EventPage& page = record.pages[0];
    const bool sprite = i % 2 == 0;
    page.graphicName = sprite ? "CharaChip\\Walker.bmp" : "";
    page.headNumber = sprite ? -1 : kChip;
    page.route.setting0 = 1;  // its own route
    page.route.setting2 = 3;  // speed 3
    page.route.setting3 = 0;  // no pause between moves
    page.route.setting4 = 0x03;  // solid, animated
    page.route.setting5 = 3;  // repeat, skip a blocked step
    page.route.commands = WalkerRoute();
    page.commands.clear();
    return record;
}

// The plain loop's characters and map: flat arrays, the same routes.
struct PlainWalker {
    std::int32_t cellX = 0, cellY = 0, preciseX = 0, preciseY = 0;
    std::int32_t wait = 0, idle = 0;
    std::uint16_t index = 0;
    std::int16_t direction = 2;
    bool sprite = false;
};

class PlainWorld {
public:
    PlainWorld()
    {
        tiles_.assign(kSide * kSide, kEmptyTile);
        flags_.assign(64, 0);
        route_ = WalkerRoute();
        for (int i = 0; i < kWalkers; ++i) {
            const MapEventRecord record = WalkerRecord(i);
            PlainWalker walker;
            walker.cellX = record.x;
            walker.cellY = record.y;
            walker.preciseX = record.x * kCell;
            walker.preciseY = record.y * kCell;
            walker.sprite = i % 2 == 0;
            walkers_.push_back(walker);
        }
        Index();
    }

    void Frame()
    {
        for (PlainWalker& w : walkers_) {
            const std::int32_t tx = w.cellX * kCell, ty = w.cellY * kCell;
            const bool moving = w.preciseX != tx || w.preciseY != ty;
            if (moving) {
                w.preciseX += std::clamp(tx - w.preciseX, -kWalkStep, kWalkStep);
                w.preciseY += std::clamp(ty - w.preciseY, -kWalkStep, kWalkStep);
            } else {
                ++w.idle;
            }
            if (w.wait > 0) {
                --w.wait;
                continue;
            }
            if (moving || w.idle <= 0) {
                continue;
            }
            Step(w);
        }
        Index();
    }

    // The three scans of one move.
    bool CanMove(const PlainWalker& self, std::int32_t x, std::int32_t y, std::int32_t d) const
    {
        const std::int32_t tx = x + (d == 6 ? 1 : d == 4 ? -1 : 0);
        const std::int32_t ty = y + (d == 2 ? 1 : d == 8 ? -1 : 0);
        if (tx < 0 || tx >= 2 * kSide - 1 || ty < 0 || ty >= 2 * kSide) {
            return false;
        }
        if (!Passable(x, y, d) || !Passable(tx, ty, 10 - d)) {
            return false;
        }
        for (const PlainWalker& other : walkers_) {
            if (&other != &self && other.cellX >= tx - 1 && other.cellX <= tx + 1 && other.cellY == ty) {
                return false;
            }
        }
        return true;
    }

    const std::vector<PlainWalker>& Walkers() const { return walkers_; }

    // Stands every walker on the cell of the map's event of the same index.
    void MatchCells(const CurrentMap& map)
    {
        for (std::size_t i = 0; i < walkers_.size() && i < map.events.size(); ++i) {
            walkers_[i].cellX = map.events[i].cellX;
            walkers_[i].cellY = map.events[i].cellY;
        }
        Index();
    }

private:
    void Step(PlainWalker& w)
    {
        for (;;) {
            if (w.index >= route_.size()) {
                w.index = 0;
                return;
            }
            const RouteCommand& c = route_[w.index];
            if (c.code < 8) {
                const std::int32_t d = c.code == 2 ? 6 : c.code == 1 ? 4 : c.code == 0 ? 2 : 8;
                w.direction = static_cast<std::int16_t>(d);
                if (CanMove(w, w.cellX, w.cellY, d)) {
                    w.cellX += d == 6 ? 1 : d == 4 ? -1 : 0;
                    w.cellY += d == 2 ? 1 : d == 8 ? -1 : 0;
                    w.idle = 0;
                }
                ++w.index;
                return;
            }
            if (c.code < 28) {
                w.direction = c.code == 10 ? 6 : 4;
                w.idle = 0;
                ++w.index;
                return;
            }
            w.wait = RouteArg(c, 0);
            ++w.index;
            if (w.wait > 0) {
                return;
            }
        }
    }

    // The map's move test as flat reads: the chip-showing events at (x, y + 1), then the tiles.
    bool Passable(std::int32_t x, std::int32_t y, std::int32_t d) const
    {
        const int shift = d / 2 - 1;
        const int b = shift >= 0 && shift < 4 ? 1 << shift : 0;
        if (y + 1 < kSide && x < kSide) {
            const std::size_t cell = static_cast<std::size_t>((y + 1) * kSide + x);
            for (std::int32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                const int f = flags_[static_cast<std::size_t>(chipOf_[static_cast<std::size_t>(i)] + 8)];
                if ((f & b) != 0 || (f & 15) == 15) {
                    return false;
                }
                if ((f & 0x10) == 0) {
                    return true;
                }
            }
        }
        for (int i = 0; i < 2; ++i) {
            const std::int32_t tile =
                tiles_[static_cast<std::size_t>((y % kSide) * kSide + (x + i) % kSide)];
            const std::int64_t c = tile < kEmptyTile ? tile + 8 : tile / kEmptyTile - 1;
            if (c == 0) {
                return true;
            }
            if ((flags_[static_cast<std::size_t>(c)] & 15) == 15) {
                return false;
            }
        }
        return true;
    }

    // Which chip-showing walkers stand on each cell.
    void Index()
    {
        cellStart_.assign(kSide * kSide + 1, 0);
        for (const PlainWalker& w : walkers_) {
            if (!w.sprite && w.cellX >= 0 && w.cellX < kSide && w.cellY >= 0 && w.cellY < kSide) {
                ++cellStart_[static_cast<std::size_t>(w.cellY * kSide + w.cellX) + 1];
            }
        }
        for (std::size_t i = 1; i < cellStart_.size(); ++i) {
            cellStart_[i] += cellStart_[i - 1];
        }
        chipOf_.assign(static_cast<std::size_t>(cellStart_.back()), kChip);
    }

    std::vector<std::int32_t> tiles_;
    std::vector<std::uint8_t> flags_;
    std::vector<RouteCommand> route_;
    std::vector<PlainWalker> walkers_;
    std::vector<std::int32_t> cellStart_;
    std::vector<std::int32_t> chipOf_;
};

// The current map with the 200 walkers, and with or without the 20 runners.
class WalkerWorld {
public:
    explicit WalkerWorld(bool runners)
    {
        fuzz_support::QuietServices();
        StartGameSession();
        GameCycle& cycle = CurrentGameCycle();
        GlobalCommonEvents() = runners ? Runners() : CommonEventList{};
        ShareCommonEventScripts();
        MapLinks links{cycle.gameSystem, mapWords_, cycle.mainInterpreter, cycle.variables, GetSystemDatabase(),
                       GlobalCommonEvents(), LoadedData().commonEventScripts, collision_, MapSettings{}, {}};
        links.hero = &hero_;
        links.animationIntervals = &intervals_;
        map_ = std::make_unique<CurrentMap>(std::move(links));
        map_->mapData.header.width = kSide;
        map_->mapData.header.height = kSide;
        ResizeMapTiles(map_->mapData, true, 0, 0);
        map_->flags.assign(64, 0);
        map_->tags.assign(64, 0);
        cycle.gameSystem.mapNumber = 1;
        hero_.cellX = kSide - 1;
        hero_.cellY = kSide - 1;
        std::vector<MapEvent> events;
        for (int i = 0; i < kWalkers; ++i) {
            events.push_back(ConstructMapEvent(*map_, 1, WalkerRecord(i)));
        }
        ReplaceMapEvents(*map_, std::move(events));
        if (runners) {
            std::vector<CommonEventRunner> list;
            for (int i = 0; i < kRunners; ++i) {
                list.push_back(ConstructCommonEventRunner(i, map_->links));
            }
            map_->runners = std::move(list);
        }
        UpdateMap(*map_);
    }

    CurrentMap& Map() { return *map_; }

private:
    MapWords mapWords_;
    CollisionMemory collision_;
    AnimationIntervals intervals_;
    Hero hero_;
    std::unique_ptr<CurrentMap> map_;
};

bool Walked(const CurrentMap& map)
{
    for (const MapEvent& event : map.events) {
        if (event.routeIndex != 0) {
            return true;
        }
    }
    return false;
}

void WalkersWithRunners(benchmark::State& state)
{
    WalkerWorld world(true);
    for (auto _ : state) {
        UpdateMap(world.Map());
    }
    if (!Walked(world.Map())) {
        state.SkipWithError("no walker walked");
    }
    state.SetLabel("time is one update; goal <= 200 us");
}

void WalkersAgainstPlainLoop(benchmark::State& state)
{
    WalkerWorld world(false);
    PlainWorld plain;
    const std::vector<std::function<void()>> candidates = {
        [&] { UpdateMap(world.Map()); },
        [&] { plain.Frame(); },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    if (!Walked(world.Map())) {
        state.SkipWithError("no walker walked");
        return;
    }
    state.counters["us_per_frame"] = seconds[0] * 1e6;
    state.counters["plain_us_per_frame"] = seconds[1] * 1e6;
    state.counters["vs_plain"] = seconds[0] / seconds[1];
    state.SetLabel("vs_plain: ours over the plain loop; goal <= 10");
}

void MoveTestAgainstPlainLoop(benchmark::State& state)
{
    WalkerWorld world(false);
    PlainWorld plain;
    CurrentMap& map = world.Map();
    plain.MatchCells(map);
    const auto ours = [&] {
        int free = 0;
        for (const MapEvent& event : map.events) {
            for (std::int32_t d : {2, 4, 6, 8}) {
                free += CanMoveFrom(map, event, event.cellX, event.cellY, d) ? 1 : 0;
            }
        }
        return free;
    };
    const auto flat = [&] {
        int free = 0;
        for (const PlainWalker& walker : plain.Walkers()) {
            for (std::int32_t d : {2, 4, 6, 8}) {
                free += plain.CanMove(walker, walker.cellX, walker.cellY, d) ? 1 : 0;
            }
        }
        return free;
    };
    if (ours() != flat()) {
        state.SkipWithError("the move test and the plain loop disagree");
        return;
    }
    int sink = 0;
    const std::vector<std::function<void()>> candidates = {
        [&] { sink += ours(); },
        [&] { sink += flat(); },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    benchmark::DoNotOptimize(sink);
    const double tests = kWalkers * 4.0;
    state.counters["Mtests_per_s"] = tests / seconds[0] / 1e6;
    state.counters["plain_Mtests_per_s"] = tests / seconds[1] / 1e6;
    state.counters["vs_plain"] = seconds[1] / seconds[0];
    state.SetLabel("vs_plain: the plain loop's time over ours; goal >= 0.5");
}

}  // namespace

BENCHMARK(MapUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkersWithRunners)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkersAgainstPlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveTestAgainstPlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
