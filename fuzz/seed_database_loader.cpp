// Writes the seed corpus of fuzz_database_loader into the folder given as the first argument:
// database files with several seeds and markers, a names file and a changeable segment.
#include <string>
#include <vector>

#include "engine/data/database_file.h"
#include "engine/base/save_buffer.h"
#include "tools/lib/database_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    const std::string folder = argv[1];
    std::vector<std::vector<std::uint8_t>> seeds;
    const GameDatabase sample = toolkit::SampleDatabase();
    toolkit::DatabaseFileOptions options;
    options.seeds.seeds = {0, 0, 0};
    seeds.push_back(toolkit::MakeDatabaseFile(sample, options));
    options.seeds.seeds = {1, 2, 3};
    options.openingMarker = 0xC1;
    seeds.push_back(toolkit::MakeDatabaseFile(sample, options));
    options.seeds.seeds = {5, 0, 0};
    seeds.push_back(toolkit::MakeDatabaseFile(GameDatabase(), options));
    GameDatabase named = sample;
    named.layouts.resize(2);
    named.layouts[0].itemNames = {"a", "b"};
    seeds.push_back(toolkit::MakeDatabaseNamesFile(named));
    SaveBuffer buffer;
    buffer.BeginWrite();
    SaveChangeableDatabase(sample, buffer);
    seeds.push_back(buffer.Written());

    int index = 0;
    for (const std::vector<std::uint8_t>& seed : seeds) {
        if (!toolkit::WriteFileBytes(folder + "/seed" + std::to_string(index++), seed)) {
            return 1;
        }
    }
    return 0;
}
