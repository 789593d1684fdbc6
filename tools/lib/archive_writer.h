// Writes archive files: a folder tree (from memory or from disk) becomes one keyed archive with
// stored or LZ-packed members. The packer tool, the tests' archive fixtures and the fuzz seeds
// use it; the library's archive reader reads what it writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/lib/lz_encoder.h"

struct ArchiveSourceFile {
    std::string name;  // Shift-JIS
    std::string data;
    std::int64_t writeTime = 0;  // seconds since 1970
};

struct ArchiveSourceFolder {
    std::string name;  // Shift-JIS; empty for the root
    std::int64_t writeTime = 0;
    std::vector<ArchiveSourceFolder> folders;
    std::vector<ArchiveSourceFile> files;

    // Adds a file at a backslash-separated path, making the folders on the way.
    void Add(const std::string& path, std::string data);
};

struct ArchiveWriteOptions {
    std::optional<std::string> keyText;  // none: the key of an archive without key text
    bool fallbackKey = false;            // scramble with the fallback key (no scrambling)
    bool compress = true;                // pack members that get smaller (version 2 and up)
    std::uint16_t version = 2;           // 0 to 3; below 2 every member is stored
    LzEncodeOptions lz;
    unsigned threads = 0;                // members packed at once; 0: one per processor
};

// The archive file's bytes; nullopt when it would pass the format's 32-bit offsets or hold a
// name longer than the format's name records allow. The bytes do not depend on `threads`.
std::optional<std::string> BuildArchiveImage(const ArchiveSourceFolder& root, const ArchiveWriteOptions& options);

// The tree of a folder on disk (names converted to Shift-JIS); nullopt with a reason in
// `error` when it cannot be read or a name cannot be held in Shift-JIS.
std::optional<ArchiveSourceFolder> ReadFolderTree(const std::filesystem::path& folder, std::string* error);

// Writes bytes to a file through a temporary file in the same folder renamed over it, so a
// failed write leaves an earlier file whole. False on failure.
bool WriteFileReplacing(const std::filesystem::path& path, const std::string& bytes);
