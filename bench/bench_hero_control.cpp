// One frame of the player's control: the engine's input update over a fed key array and
// pointer, then the hero control while the player drags (the hero in flight, the gauge on,
// sparks flying) on the demo's field with 100 touch events round the hero. Absolute: the goal is
// at most 5 us a frame, 0.5 % of the project's 1 ms frame (no library does this work to compare
// with).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/characters/character_placement.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_control.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_input.h"
#include "engine/game/input/input_state.h"
#include "engine/game/input/input_update.h"
#include "fuzz/map_fuzz_world.h"

namespace {

constexpr int kTouchEvents = 100;

void HeroControlFrame(benchmark::State& state)
{
    fuzz_support::QuietServices();
    StartGameSession();
    const fuzz_support::DemoFolder demo;
    fuzz_support::MapWorld world;
    CurrentMap& map = world.map;
    Hero hero;
    map.links.hero = &hero;
    {
        const auto inside = demo.In();
        EnterMap(map, 1);
    }
    ConstructHero(hero, map.links.settings, 0);
    PlaceHero(map, hero, 30, 20);
    std::vector<MapEvent> events;
    for (int i = 0; i < kTouchEvents; ++i) {
        MapEventRecord record(i);
        record.x = 25 + i % 10;
        record.y = 15 + i / 10;
        record.pages[0].graphicName = "e.png";
        record.pages[0].route.setting4 = 0x03;
        record.pages[0].conditions.triggerKind = 3;
        events.push_back(ConstructMapEvent(map, 1, record));
    }
    ReplaceMapEvents(map, std::move(events));
    MainInterpreter& main = map.links.mainInterpreter;
    main.gaugeEnable = 1;
    main.gaugeMode = 0;
    map.links.variables.SetVariable(2000097, 1000);

    InputState input;
    std::uint8_t keys[256] = {};
    keys[44] = 1;  // decide held: the gauge runs
    LiveInputReadings live;
    live.mouseButtons = 1;
    KeyRepeatTiming timing;
    HeroControlMemory memory;
    hero.velocityX = 300;  // in flight
    hero.velocityY = -200;
    std::int32_t pointer = 0;
    for (auto _ : state) {
        pointer = (pointer + 7) % 640;
        live.mouseX = pointer;
        live.mouseY = 240 + pointer % 5;
        UpdateInputStateFrom(input, keys, live, nullptr, timing);
        UpdateHeroControl(map, hero, HeroControlInputOf(input), memory);
        // Keep the hero in the field and the gauge from running dry, as a long drag would.
        if (hero.cellX < 5 || hero.cellX > 55 || hero.cellY < 3 || hero.cellY > 36) {
            PlaceHero(map, hero, 30, 20);
            hero.velocityX = 300;
            hero.velocityY = -200;
        }
        main.gaugeReady = 1;
        main.gaugeUsed = 0;
        benchmark::DoNotOptimize(hero.preciseX);
    }
    state.counters["goal_us"] = 5.0;
}
BENCHMARK(HeroControlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
