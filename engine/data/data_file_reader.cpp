// Whole-file reads through the file layer.
#include "engine/data/data_file_reader.h"

#include "media/media.h"

DataFileReadResult ReadWholeDataFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    FileHandle file = OpenDataFile(path.c_str(), 0);
    if (file == 0) {
        return DataFileReadResult::kMissing;
    }
    std::int64_t size = GetDataFileSize(path.c_str());
    if (size < 0 || size > kLargestDataFileSize) {
        CloseDataFile(file);
        return DataFileReadResult::kBroken;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // A plain file answers 1 for a whole read; a member of an archive answers the bytes read.
    std::int64_t read = size > 0 ? ReadDataFile(bytes.data(), size, file) : size;
    CloseDataFile(file);
    if (read != 1 && read != size) {
        bytes.clear();
        return DataFileReadResult::kBroken;
    }
    return DataFileReadResult::kRead;
}
