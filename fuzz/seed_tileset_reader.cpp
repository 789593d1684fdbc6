// Writes the seed corpus of fuzz_tileset_reader into the folder given as the first argument.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/lib/tileset_file_writer.h"

int main(int argc, char** argv)
{
    const toolkit::DataFileSeeds plain = fuzz_support::PlainSeeds();
    return fuzz_support::WriteSeedCorpus(argc, argv, {
        toolkit::MakeTilesetFile(toolkit::SampleTilesets()),
        toolkit::MakeTilesetFile(toolkit::SampleTilesets(), plain),
        toolkit::MakeTilesetFile(ConstructTilesetList(), plain),
        toolkit::MakeTilesetFile({}, plain),
    });
}
