// Fuzzes the hero: a hero segment read from the input's head (bounded counts, any bytes), then
// 60 frames of the hero control on a small map with walls, touch events and the input's frames
// (drag, decide, directions, confirm) and script-written words at any value (pull, velocity,
// gravity, the gauge, variable 97, modes, limits, auto-scroll, events running or not).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/characters/character_placement.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_control.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "fuzz/map_fuzz_world.h"

namespace {

using fuzz_support::Input;

std::int32_t AnyValue(Input& in)
{
    switch (in.Small(5)) {
    case 0: return in.Signed(100);
    case 1: return static_cast<std::int32_t>(in.Word());
    case 2: return std::numeric_limits<std::int32_t>::max() - in.Small(3);
    case 3: return std::numeric_limits<std::int32_t>::min() + in.Small(3);
    default: return in.Signed(2000);
    }
}

void MakeMap(CurrentMap& map, Input& in)
{
    map.mapData.header.width = 1 + in.Small(30);
    map.mapData.header.height = 1 + in.Small(30);
    ResizeMapTiles(map.mapData, true, 0, 0);
    for (auto& column : map.mapData.tiles[0]) {
        for (std::int32_t& tile : column) {
            tile = in.Small(4) == 0 ? 1 : 0;
        }
    }
    map.flags.assign(64, 0);
    map.flags[9] = 15;
    map.tags.assign(64, 0);
    map.loopX = in.Small(2);
    map.loopY = in.Small(2);
    map.links.words.mapNumber = 1;
    std::vector<MapEvent> events;
    const int count = in.Small(4);
    for (int i = 0; i < count; ++i) {
        MapEventRecord record(i);
        record.x = in.Signed(20);
        record.y = in.Signed(20);
        EventPage& page = record.pages[0];
        page.graphicName = in.Small(2) == 0 ? "" : "e.png";
        page.route.setting4 = in.Byte();
        page.conditions.triggerKind = in.Small(5);
        events.push_back(ConstructMapEvent(map, 1, record));
    }
    ReplaceMapEvents(map, std::move(events));
}

void ScriptWrites(CurrentMap& map, Hero& hero, HeroControlMemory& memory, Input& in)
{
    MainInterpreter& m = map.links.mainInterpreter;
    MapWords& w = map.links.mapWords;
    switch (in.Small(16)) {
    case 0: hero.pairA = AnyValue(in); break;
    case 1: hero.pairB = AnyValue(in); break;
    case 2: hero.velocityX = AnyValue(in); break;
    case 3: hero.velocityY = AnyValue(in); break;
    case 4: m.heroGravity = AnyValue(in); break;
    case 5: m.gaugeCapacity = AnyValue(in); m.gaugeUsed = AnyValue(in); break;
    case 6: m.gaugeMode = in.Signed(3); m.gaugeEnable = in.Small(2); m.gameMode = in.Signed(3); break;
    case 7: map.links.variables.SetVariable(2000097, AnyValue(in)); break;
    case 8: w.controlMode = in.Signed(6); break;
    case 9: w.aimPreviewLimit = AnyValue(in); break;
    case 10: w.autoScroll = AnyValue(in); break;
    case 11: m.allowMovement = in.Small(2); m.cameraLock = in.Small(2); break;
    case 12: m.dragSensitivity = in.Signed(150); m.shadowValue = static_cast<std::int16_t>(in.Word()); break;
    case 13:
        if (in.Small(2) == 0) {
            m.commands.clear();
        } else {
            LoadInterpreterCommands(m, ShareCommands({EventCommand{}}), -1, -1);
        }
        break;
    case 14: memory.launchCharge = AnyValue(in); hero.sparkClock = AnyValue(in); break;
    default: w.windowActive = in.Small(2); w.transitionHolds = in.Small(2); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    static const bool started = (StartGameSession(), true);
    (void)started;
    Input in{data, size};
    fuzz_support::MapWorld world;
    CurrentMap& map = world.map;
    Hero hero;
    map.links.hero = &hero;
    MakeMap(map, in);
    ConstructHero(hero, map.links.settings, 0);

    // A hero segment from the input's head: whatever it says, the read stays in its bytes.
    const std::size_t segment = in.Small(4) == 0 ? 0 : std::min<std::size_t>(in.Word() % 2048, size - std::min(size, in.at));
    if (segment > 0) {
        SaveBuffer buffer;
        buffer.BeginRead(std::vector<std::uint8_t>(data + in.at, data + in.at + segment));
        const std::size_t followersBefore = hero.followers.size();
        LoadHero(hero, buffer, map);
        in.at += segment;
        // A segment too short for its follower count leaves the hero's own followers; one that
        // read a count never holds more followers than its bytes have room for (each takes at
        // least 72 bytes).
        if (hero.followers.size() != followersBefore && hero.followers.size() > segment / 72) {
            __builtin_trap();
        }
    }
    PlaceHero(map, hero, in.Signed(40), in.Signed(40));

    HeroControlMemory memory;
    for (int frame = 0; frame < 60; ++frame) {
        while (in.Small(3) == 0 && in.at < in.size) {
            ScriptWrites(map, hero, memory, in);
        }
        HeroControlInput input;
        input.decideHeld = in.Small(2) != 0;
        input.mouseLeft = in.Small(2) != 0;
        input.mouseDX = in.Small(8) == 0 ? AnyValue(in) : in.Signed(40);
        input.mouseDY = in.Small(8) == 0 ? AnyValue(in) : in.Signed(40);
        input.dir8 = in.Small(10);
        input.confirmPressed = in.Small(4) == 0;
        UpdateHeroControl(map, hero, input, memory);
        if (hero.pairA < -960 || hero.pairA > 960 || hero.pairB < -960 || hero.pairB > 960) {
            __builtin_trap();
        }
    }
    ResetFollowers(hero);
    SaveBuffer out;
    out.BeginWrite();
    SaveHero(hero, out);
    return 0;
}
