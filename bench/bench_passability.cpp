// The move test of the current map over every cell and direction of a 100 x 100 map, with no
// events and with 200 events of which 100 show chips, against a plain loop over flat arrays that
// reads the same tiles (column by column, as the map keeps them), flags and chip-showing events
// (a per-cell list of flat event records) and gives the same answers. Interleaved in one process, best turn each; "vs_plain" is the plain loop's time over
// ours (at least 0.5 is the goal).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/interleaved.h"
#include "engine/characters/current_map.h"
#include "engine/characters/passability.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"

namespace {

constexpr std::int32_t kSide = 100;
constexpr std::int32_t kChips = 64;
constexpr int kDirections = 10;

// An event as the plain loop keeps it.
struct FlatEvent {
    std::int32_t id, cellX, cellY, graphic;
    std::uint8_t passThrough;
};

// The same map in flat arrays, and the plain move test over them.
struct FlatMap {
    std::vector<std::int32_t> tiles;       // layer 0, [x * side + y], as the map keeps its columns
    std::vector<std::uint8_t> flags;       // per chip index
    std::vector<FlatEvent> events;         // the chip-showing events, in list order
    std::vector<std::int32_t> cellStart;   // per cell, column by column: its events in `cellEvents`
    std::vector<std::int32_t> cellEvents;  // indexes into `events`, in list order
};

bool Odd(std::int32_t v)
{
    return (v & 1) != 0;
}

// A call per test, as ours is: nothing of it is hoisted into the caller's loop.
[[gnu::noinline]] bool PlainPassable(const FlatMap& m, std::int32_t x, std::int32_t y, std::int32_t dir)
{
    if (x < 0 || x >= 2 * kSide - 1 || y + 1 < 0 || y + 1 >= 2 * kSide) {
        return false;
    }
    const int shift = dir / 2 - 1;
    const int b = shift >= 0 && shift < 4 ? 1 << shift : 0;
    if (y + 1 < kSide && x < kSide) {
        const std::size_t cell = static_cast<std::size_t>(x * kSide + y + 1);
        for (std::int32_t i = m.cellStart[cell]; i < m.cellStart[cell + 1]; ++i) {
            const FlatEvent& e = m.events[static_cast<std::size_t>(m.cellEvents[static_cast<std::size_t>(i)])];
            if (e.graphic < 0 || e.id == -1 || e.passThrough != 0 || e.cellX != x || e.cellY != y + 1) {
                continue;
            }
            const std::int64_t chip = static_cast<std::int64_t>(e.graphic) + 8;
            const int f = chip < kChips ? m.flags[static_cast<std::size_t>(chip)] : 0;
            if (f & 0x20) {
                if ((!Odd(x) && (f & 2)) || (Odd(x) && (f & 4)) || (!Odd(y + 1) && (f & 8))) {
                    return false;
                }
                return Odd(y + 1) ? (f & 1) == 0 : true;
            }
            if ((f & b) && !((dir == 2 && Odd(y)) || (dir == 8 && !Odd(y)))) {
                return false;
            }
            if ((f & 15) == 15) {
                return false;
            }
            if (!(f & 0x10)) {
                return true;
            }
        }
    }
    const std::int32_t row = y % kSide;
    for (int i = 0; i < 2; ++i) {
        const std::int32_t column = (x + i) % kSide;
        const std::int32_t tile = m.tiles[static_cast<std::size_t>(column * kSide + row)];
        const std::int64_t c = tile < kEmptyTile ? tile + 8 : tile / kEmptyTile - 1;
        if (c == 0) {
            return true;
        }
        if (c < 0) {
            return false;
        }
        const int f = c < kChips ? m.flags[static_cast<std::size_t>(c)] : 0;
        if (f & 0x20) {
            if ((!Odd(x + i) && (f & 2)) || (Odd(x + i) && (f & 4)) || (!Odd(y + 1) && (f & 8)) ||
                (Odd(y + 1) && (f & 1))) {
                return false;
            }
            continue;
        }
        if ((i == 0 && (f & 4) && Odd(x)) || (i == 1 && (f & 2) && Odd(x))) {
            return false;
        }
        if ((f & b) && !((dir == 2 && Odd(y)) || (dir == 8 && !Odd(y)) || ((dir == 4 || dir == 6) && (f & 6) && Odd(x)))) {
            return false;
        }
        if ((f & 15) == 15) {
            return false;
        }
    }
    return true;
}

// The map's links read the session's stores while the world's members are made, so the
// session starts before any of them.
struct SessionStart {
    SessionStart() { StartGameSession(); }
};

class World {
public:
    explicit World(int eventCount)
    {
        std::mt19937 random(104);
        map_.mapData.header.width = kSide;
        map_.mapData.header.height = kSide;
        ResizeMapTiles(map_.mapData, true, 0, 0);
        words_.mapNumber = 1;
        map_.flags.resize(kChips);
        for (std::uint8_t& f : map_.flags) {
            const std::uint8_t kinds[] = {0, 0, 0x0F, 0x10, 0x01, 0x08, 0x22, 0x04};
            f = kinds[random() % 8];
        }
        map_.flags[0] = 0;
        flat_.flags = map_.flags;
        flat_.tiles.resize(kSide * kSide);
        for (std::int32_t y = 0; y < kSide; ++y) {
            for (std::int32_t x = 0; x < kSide; ++x) {
                const std::int32_t tile = random() % 4 == 0 ? kEmptyTile : static_cast<std::int32_t>(random() % 50);
                map_.mapData.tiles[0][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = tile;
                flat_.tiles[static_cast<std::size_t>(x * kSide + y)] = tile;
            }
        }
        std::vector<MapEvent> events(static_cast<std::size_t>(eventCount));
        std::vector<std::vector<std::int32_t>> perCell(kSide * kSide);
        for (int i = 0; i < eventCount; ++i) {
            MapEvent& event = events[static_cast<std::size_t>(i)];
            event.id = i;
            event.cellX = static_cast<std::int32_t>(random() % kSide);
            event.cellY = static_cast<std::int32_t>(random() % kSide);
            event.graphicNumber = i % 2 == 0 ? static_cast<std::int32_t>(random() % 50) : -1;
            if (event.graphicNumber >= 0) {
                perCell[static_cast<std::size_t>(event.cellX * kSide + event.cellY)].push_back(
                    static_cast<std::int32_t>(flat_.events.size()));
                flat_.events.push_back({event.id, event.cellX, event.cellY, event.graphicNumber, event.passThrough});
            }
        }
        ReplaceMapEvents(map_, std::move(events));
        for (const auto& list : perCell) {
            flat_.cellStart.push_back(static_cast<std::int32_t>(flat_.cellEvents.size()));
            flat_.cellEvents.insert(flat_.cellEvents.end(), list.begin(), list.end());
        }
        flat_.cellStart.push_back(static_cast<std::int32_t>(flat_.cellEvents.size()));
    }

    int Ours() const
    {
        int passable = 0;
        for (std::int32_t x = 0; x < kSide; ++x) {
            for (std::int32_t y = 0; y < kSide; ++y) {
                for (std::int32_t d = 0; d < kDirections; ++d) {
                    passable += IsMovePassable(map_, x, y, d, -1) ? 1 : 0;
                }
            }
        }
        return passable;
    }

    int Plain() const
    {
        int passable = 0;
        for (std::int32_t x = 0; x < kSide; ++x) {
            for (std::int32_t y = 0; y < kSide; ++y) {
                for (std::int32_t d = 0; d < kDirections; ++d) {
                    passable += PlainPassable(flat_, x, y, d) ? 1 : 0;
                }
            }
        }
        return passable;
    }

private:
    SessionStart session_;
    ScriptWords words_;
    MapWords mapWords_;
    CollisionMemory collision_;
    CurrentMap map_{MapLinks{words_, mapWords_, GetMainInterpreter(), GetVariableStore(), GetSystemDatabase(),
                             GlobalCommonEvents(), LoadedData().commonEventScripts, collision_, MapSettings{}, {}}};
    FlatMap flat_;
};

void MovePassability(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    if (world.Ours() != world.Plain()) {
        state.SkipWithError("the move test and the plain loop disagree");
        return;
    }
    int sink = 0;
    const std::vector<std::function<void()>> candidates = {
        [&] { sink += world.Ours(); },
        [&] { sink += world.Plain(); },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    benchmark::DoNotOptimize(sink);
    const double tests = static_cast<double>(kSide) * kSide * kDirections;
    state.counters["Mtests_per_s"] = tests / seconds[0] / 1e6;
    state.counters["plain_Mtests_per_s"] = tests / seconds[1] / 1e6;
    state.counters["vs_plain"] = seconds[1] / seconds[0];
}

}  // namespace

BENCHMARK(MovePassability)->Arg(0)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
