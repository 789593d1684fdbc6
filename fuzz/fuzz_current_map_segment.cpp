// Fuzzes the current map's save segment reader (the map, its chip names and flags, one character
// segment per event, the extra values) with arbitrary bytes, entering the demo's maps when the
// first byte is odd: nothing may be read past the data, no count may size a list beyond what the
// bytes hold, and a segment it accepts must save, load and save again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/characters/current_map_segment.h"
#include "fuzz/map_fuzz_world.h"

namespace {

std::vector<std::uint8_t> Save(const CurrentMap& map)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    if (!SaveCurrentMap(map, buffer)) {
        return {};
    }
    return buffer.Written();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    static fuzz_support::DemoFolder demo;
    if (size < 1) {
        return 0;
    }
    const bool reenter = (data[0] & 1) != 0;
    const auto inside = demo.In();
    fuzz_support::MapWorld world;
    SaveBuffer buffer;
    buffer.BeginRead(std::span<const std::uint8_t>(data + 1, size - 1));
    const bool loaded = LoadCurrentMap(world.map, buffer, reenter);
    if (loaded == buffer.Overflow()) {
        __builtin_trap();  // the result and the overflow flag disagree
    }
    if (!loaded) {
        return 0;
    }
    const std::vector<std::uint8_t> saved = Save(world.map);
    if (saved.empty()) {
        return 0;  // e.g. a name stored with a 32-bit length too long for the 16-bit one
    }
    fuzz_support::MapWorld again;
    SaveBuffer reread;
    reread.BeginRead(saved);
    if (!LoadCurrentMap(again.map, reread, false) || Save(again.map) != saved) {
        __builtin_trap();
    }
    return 0;
}
