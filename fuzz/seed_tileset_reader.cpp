// Writes the seed corpus of fuzz_tileset_reader into the folder given as the first argument.
#include <string>
#include <vector>

#include "tools/lib/tileset_file_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    toolkit::DataFileSeeds plain;
    plain.seeds = {0, 0, 0};
    const std::vector<std::vector<std::uint8_t>> files = {
        toolkit::MakeTilesetFile(toolkit::SampleTilesets()),
        toolkit::MakeTilesetFile(toolkit::SampleTilesets(), plain),
        toolkit::MakeTilesetFile(map::ConstructTilesetList(), plain),
        toolkit::MakeTilesetFile({}, plain),
    };
    int index = 0;
    for (const std::vector<std::uint8_t>& file : files) {
        toolkit::WriteFileBytes(std::string(argv[1]) + "/seed" + std::to_string(index++), file);
    }
    return 0;
}
