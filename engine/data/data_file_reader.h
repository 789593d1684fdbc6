// Reading a whole engine data file through the media library's file layer (archives included)
// into one byte buffer, and the data folder that engine data-file names are relative to.
// The only unit of the engine's data loaders that touches the file layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The largest engine data file the reader takes; a larger size is treated as a broken file
// rather than an allocation request. Writers keep their files within it so they read back.
inline constexpr std::int64_t kLargestDataFileSize = 256LL * 1024 * 1024;

enum class DataFileReadResult {
    kRead,     // the whole file is in the buffer
    kMissing,  // the file could not be opened
    kBroken,   // opened, but its size is unknown, absurd, or the read came up short
};

// Reads the file at `path` (Windows form, Shift-JIS) whole into `bytes`.
DataFileReadResult ReadWholeDataFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// The path of an engine data file: the data folder ("Kelvarin\\" under the start directory,
// which is the current directory) followed by `name`.
inline std::string DataFilePath(std::string_view name)
{
    return "Kelvarin\\" + std::string(name);
}

// Reads the engine data file `name` for a parser that tells broken files itself: a file that
// opens but cannot be read whole comes back empty, which the parser finds broken as a file
// shorter than its header. False only when the file could not be opened.
inline bool ReadDataFileForParser(std::string_view name, std::vector<std::uint8_t>& bytes)
{
    switch (ReadWholeDataFile(DataFilePath(name), bytes)) {
    case DataFileReadResult::kMissing:
        return false;
    case DataFileReadResult::kBroken:
        bytes.clear();
        break;
    case DataFileReadResult::kRead:
        break;
    }
    return true;
}
