// Writes the seed corpus of fuzz_common_event_reader into the folder given as the first argument.
#include <string>
#include <vector>

#include "tools/lib/common_event_file_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    toolkit::DataFileSeeds plain;
    plain.seeds = {0, 0, 0};
    const std::vector<std::vector<std::uint8_t>> files = {
        toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents()),
        toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents(), plain),
        toolkit::MakeCommonEventFile({}, plain),
        toolkit::MakeCommonEventFile(data::CommonEventList(1), plain),
    };
    int index = 0;
    for (const std::vector<std::uint8_t>& file : files) {
        toolkit::WriteFileBytes(std::string(argv[1]) + "/seed" + std::to_string(index++), file);
    }
    return 0;
}
