// Writes the seed corpus of fuzz_map_reader into the folder given as the first argument.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/lib/map_file_maker.h"

int main(int argc, char** argv)
{
    const toolkit::DataFileSeeds plain = fuzz_support::PlainSeeds();
    MapData tiny;
    tiny.header.width = 1;
    tiny.header.height = 2;
    ResizeMapTiles(tiny, true, 0, 0);
    tiny.events.emplace_back(3);
    tiny.header.eventCount = 1;

    return fuzz_support::WriteSeedCorpus(argc, argv, {
        toolkit::MakeMapFile(toolkit::SampleMapData()),
        toolkit::MakeMapFile(toolkit::SampleMapData(), plain),
        toolkit::MakeMapFile(tiny, plain),
        toolkit::MakeMapFile(tiny),
        toolkit::MakeMapFile(MapData{}, plain),
    });
}
