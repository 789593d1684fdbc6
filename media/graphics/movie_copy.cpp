// The temporary copy of a movie file.
#include "media/graphics/movie_copy.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "media/core/file_access.h"
#include "media/core/full_path.h"
#include "platform/files/native_files.h"

namespace {

constexpr std::int64_t kCopyChunk = 1048576;

}  // namespace

bool CopyMovieToTempFile(const char* fileName, std::string* copyPath)
{
    const FileHandle file = FileOpen(fileName, 0, 1, 0);
    if (file == 0) {
        return false;
    }
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kCopyChunk]);
    std::string path;
    std::optional<platform::WritableFile> copy;
    // The temporary file is made only once the 1 MB buffer exists, so a failed allocation leaves
    // no file behind.
    if (buffer != nullptr) {
        copy = CreateTempFile(&path);
    }
    if (!copy) {
        FileClose(file);
        return false;
    }
    // Measures the length by seeking to the end and back; a negative position counts as an empty
    // file.
    FileSeek(file, 0, 2);
    std::int64_t left = std::max<std::int64_t>(0, FileTell(file));
    FileSeek(file, 0, 0);
    while (left > 0) {
        const std::int64_t chunk = std::min(left, kCopyChunk);
        const std::int64_t read = FileRead(buffer.get(), 1, chunk, file);
        // A 2.5 MB file goes over in reads of 1, 1 and 0.5 MB; a failed read or write, or a short
        // read, stops the loop, and what was written stays as the copy.
        if (read <= 0 || !copy->Write(buffer.get(), static_cast<std::uint64_t>(read)) || read < chunk) {
            break;
        }
        left -= read;
    }
    copy->Close();
    FileClose(file);
    *copyPath = path;
    return true;
}

void DeleteMovieCopy(const std::string& copyPath)
{
    if (!copyPath.empty()) {
        platform::DeleteFileAt(copyPath);
    }
}
