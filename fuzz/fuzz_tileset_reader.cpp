// Fuzzes the tile-set file reader with arbitrary files: nothing may be read past the file, no
// count may size a list beyond what the bytes hold, and a list it accepts must write back and
// read again unchanged. A check-byte mismatch ends the game; here the exit is caught instead.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/game/system_services.h"
#include "engine/map/tileset_file.h"
#include "platform/message_box/message_box.h"
#include "tools/lib/tileset_file_writer.h"

namespace {

struct ExitRequested {};

void QuietServices()
{
    static const bool installed = [] {
        platform::InstallMessageBoxRecorder([](std::string_view, std::string_view) {});
        system_services::InstallExitHook([](int) { throw ExitRequested{}; });
        return true;
    }();
    (void)installed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietServices();
    std::vector<std::uint8_t> file(data, data + size);
    map::TilesetList list;
    try {
        if (!map::ParseTilesetFile(list, "fuzz", file)) {
            return 0;
        }
    } catch (const ExitRequested&) {
        return 0;
    }
    toolkit::DataFileSeeds plain;
    plain.seeds = {0, 0, 0};
    std::vector<std::uint8_t> again = toolkit::MakeTilesetFile(list, plain);
    map::TilesetList reread;
    if (again.empty() || !map::ParseTilesetFile(reread, "fuzz", again) || !(reread == list)) {
        __builtin_trap();
    }
    return 0;
}
