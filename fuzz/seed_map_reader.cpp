// Writes the seed corpus of fuzz_map_reader into the folder given as the first argument.
#include <string>
#include <vector>

#include "tools/lib/map_file_maker.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    toolkit::DataFileSeeds plain;
    plain.seeds = {0, 0, 0};
    map::MapData tiny;
    tiny.header.width = 1;
    tiny.header.height = 2;
    map::ResizeMapTiles(tiny, true, 0, 0);
    tiny.events.emplace_back(3);
    tiny.header.eventCount = 1;

    const std::vector<std::vector<std::uint8_t>> files = {
        toolkit::MakeMapFile(toolkit::SampleMapData()),
        toolkit::MakeMapFile(toolkit::SampleMapData(), plain),
        toolkit::MakeMapFile(tiny, plain),
        toolkit::MakeMapFile(tiny),
        toolkit::MakeMapFile(map::MapData{}, plain),
    };
    int index = 0;
    for (const std::vector<std::uint8_t>& file : files) {
        toolkit::WriteFileBytes(std::string(argv[1]) + "/seed" + std::to_string(index++), file);
    }
    return 0;
}
