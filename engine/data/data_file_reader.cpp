// Whole-file reads through the file layer.
#include "engine/data/data_file_reader.h"

#include "media/media.h"

namespace {

// No engine data file comes near this; a larger size is treated as a broken file rather than
// an allocation request.
constexpr std::int64_t kLargestDataFile = 256 * 1024 * 1024;

}  // namespace

DataFileReadResult ReadWholeDataFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    FileHandle file = OpenDataFile(path.c_str(), 0);
    if (file == 0) {
        return DataFileReadResult::kMissing;
    }
    std::int64_t size = GetDataFileSize(path.c_str());
    if (size < 0 || size > kLargestDataFile) {
        CloseDataFile(file);
        return DataFileReadResult::kBroken;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // One element of `size` bytes: plain files count it as 1, members of archives count its
    // bytes.
    std::int64_t read = size > 0 ? ReadDataFile(bytes.data(), size, file) : 1;
    CloseDataFile(file);
    if (read != 1 && read != size) {
        bytes.clear();
        return DataFileReadResult::kBroken;
    }
    return DataFileReadResult::kRead;
}
