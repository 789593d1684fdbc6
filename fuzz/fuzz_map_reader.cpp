// Fuzzes the map file reader with arbitrary files: nothing may be read past the file, no count
// may size a list beyond what the bytes hold, and a map it accepts must write back and read
// again unchanged. A check-byte mismatch ends the game; here the exit is caught instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/data_file_body_writer.h"
#include "engine/map/map_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/data_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz_support::CheckRoundTrip<MapData>(
        data, size,
        [](MapData& read, std::vector<std::uint8_t>& file) {
            return ParseMapFile(read, "fuzz", file).IsRead();
        },
        [](const MapData& read) {
            DataFileBodyWriter writer;
            if (!BuildMapFileBody(read, writer)) {
                return std::vector<std::uint8_t>();  // e.g. a route text of 255 bytes without its zero
            }
            return toolkit::MakeDataFile(writer.Data(), 20, fuzz_support::PlainSeeds());
        });
}
