// Fuzzes a map's events at run time: the input is the body of a map file, entered as the demo's
// start map with the demo's databases and common events, then run for 30 frames with the hero
// standing in it: pages chosen and refreshed, routes walked, parallel pages run, events started
// by touch and by their triggers, scripts that call, erase and move (through the game's own
// commands and script host, on the session's current map). Nothing may crash, read out of
// bounds, overflow or hang a frame.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/characters/character_placement.h"
#include "engine/characters/character_update.h"
#include "engine/characters/hero_event_start.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "fuzz/map_fuzz_world.h"
#include "tools/lib/data_file_writer.h"
#include "tools/lib/demo_game_writer.h"

namespace {

constexpr int kFrames = 30;

bool WriteFieldMap(const std::vector<std::uint8_t>& file)
{
    std::ofstream out(std::filesystem::path("Kelvarin") / "MapData" / "Field.mps", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    static fuzz_support::DemoFolder demo;
    const auto inside = demo.In();
    StartNewGameCycle();
    const std::vector<std::uint8_t> body(data, data + size);
    if (!WriteFieldMap(toolkit::MakeDataFile(body, 20, fuzz_support::PlainSeeds()))) {
        return 0;
    }
    try {
        CurrentMap& map = GetCurrentMap();
        Hero& hero = GetHero();
        hero.isPlayer = 1;
        if (!EnterMap(map, toolkit::kDemoStartMap).map.IsRead()) {
            return 0;
        }
        PlaceCharacterAtCell(map, hero, toolkit::kDemoStartX, toolkit::kDemoStartY);
        for (int frame = 0; frame < kFrames; ++frame) {
            UpdateMap(map);
            RunInterpreter(GetMainInterpreter());
            UpdateCharacter(map, hero);
            CheckHeroEventStart(map, hero, frame % 5 == 4);
        }
    } catch (const fuzz_support::ExitRequested&) {
    }
    return 0;
}
