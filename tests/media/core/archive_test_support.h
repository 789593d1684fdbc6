// Archive fixtures for the file-layer tests: archives made by our writer, and a scope that
// switches the archive-aware file set on and clears the reader afterwards.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "media/core/archive_file_access.h"
#include "media/core/archive_format.h"
#include "media/core/archive_reader.h"
#include "media/core/file_access.h"
#include "tests/media/core/file_test_support.h"
#include "tools/lib/archive_writer.h"

namespace testing_support {

class ArchiveAwareScope {
public:
    explicit ArchiveAwareScope(const char* extension = "data", const char* key = "~KMD3*9h")
    {
        ClearArchiveReaderState();
        InstallFileAccessTable(&ArchiveAwareFileTable());
        SetArchiveFileExtensionImpl(extension);
        SetArchiveKeyTextImpl(key);
    }
    ~ArchiveAwareScope()
    {
        CloseAllArchiveAwareFiles();
        ClearArchiveReaderState();
        ResetFileAccessTable();
    }
    ArchiveAwareScope(const ArchiveAwareScope&) = delete;
    ArchiveAwareScope& operator=(const ArchiveAwareScope&) = delete;
};

inline std::string PackArchive(const ArchiveSourceFolder& root, const char* key = "~KMD3*9h",
                               std::uint16_t version = 2, bool compress = true)
{
    ArchiveWriteOptions options;
    if (key != nullptr) {
        options.keyText = key;
    }
    options.version = version;
    options.compress = compress;
    return BuildArchiveImage(root, options).value();
}

// An unscrambled archive (fallback key) with a stored member A.DAT and a packed member B.DAT:
// the image the damage tests break in one place each.
inline std::string TwoMemberPlainImage()
{
    ArchiveSourceFolder root;
    root.Add("A.DAT", "hello");
    root.Add("B.DAT", std::string(4000, 'b'));
    ArchiveWriteOptions options;
    options.fallbackKey = true;
    return BuildArchiveImage(root, options).value();
}

// Writes `value` little-endian over the four bytes at `at`.
inline void PutU32(std::string& image, std::uint64_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        image[at + i] = static_cast<char>(value >> (8 * i));
    }
}

inline ArchiveHeader HeaderOf(const std::string& image)
{
    unsigned char head[kArchiveHeaderBytes];
    std::memcpy(head, image.data(), kArchiveHeaderBytes);
    return ParseArchiveHeader(head);
}

// Reads a whole file through the active table; "<open failed>" when it does not open.
inline std::string ReadThroughTable(const std::string& name)
{
    const FileHandle file = FileOpen(name.c_str(), 0, 1, 0);
    if (file == 0) {
        return "<open failed>";
    }
    std::string bytes;
    char chunk[1000];
    for (;;) {
        const std::int64_t got = FileRead(chunk, 1, sizeof(chunk), file);
        if (got <= 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    FileClose(file);
    return bytes;
}

}  // namespace testing_support
