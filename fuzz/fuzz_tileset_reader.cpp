// Fuzzes the tile-set file reader with arbitrary files: nothing may be read past the file, no
// count may size a list beyond what the bytes hold, and a list it accepts must write back and
// read again unchanged. A check-byte mismatch ends the game; here the exit is caught instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/map/tileset_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/tileset_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz_support::CheckRoundTrip<TilesetList>(
        data, size,
        [](TilesetList& list, std::vector<std::uint8_t>& file) {
            return ParseTilesetFile(list, "fuzz", file).IsRead();
        },
        [](const TilesetList& list) {
            return toolkit::MakeTilesetFile(list, fuzz_support::PlainSeeds());
        });
}
