// Data files with chosen seeds.
#include "tools/lib/data_file_writer.h"

#include <fstream>

#include "engine/data/data_file.h"
#include "engine/data/data_file_codec.h"

namespace toolkit {

std::vector<std::uint8_t> MakeDataFile(std::span<const std::uint8_t> body, int headerLength,
                                       const DataFileSeeds& seeds)
{
    // The generator is seeded right before encoding, so the same fillerSeed gives the same header
    // filler bytes.
    CRuntimeSrand(seeds.fillerSeed);
    return EncodeDataFileWithSeeds("", body, headerLength, seeds.seeds.data());
}

bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::error_code error;
    if (path.has_parent_path()) {
        // A failure here is ignored; it shows up when the file below cannot be opened.
        std::filesystem::create_directories(path.parent_path(), error);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened or a write or the flush failed.
    return static_cast<bool>(out.flush());
}

}  // namespace toolkit
