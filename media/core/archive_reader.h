// The archive reader: archive files opened on demand and kept in a cache of 512 places, each
// with its decoded tables and its file-access thread; path resolution that finds the archive
// standing in for a folder of a path; member lookup and keyed reads. The archive-aware file
// set builds on it. Callers hold the API lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "media/core/archive_format.h"
#include "media/core/core_api.h"
#include "media/core/tracked_ptr.h"

inline constexpr int kArchiveCachePlaces = 512;

// One open archive file.
struct ArchiveRecord {
    ArchiveHeader header;
    FileHandle file = 0;             // plain file with a file-access thread
    std::uint64_t fileSize = 0;
    TrackedBuffer table;             // unscrambled; the tables point into it
    ArchiveTables tables;
    ArchiveKey key{};
};

// Clears extension, key, last-archive memory and cache (library start); anything still open
// is closed first.
void ClearArchiveReaderState();
// Closes every archive no open file uses (library end).
void EndArchiveReader();

int SetArchiveFileExtensionImpl(const char* extension);
int SetArchiveKeyTextImpl(const char* key);
// The extension in force ("QVA" when none is set).
std::string ArchiveFileExtension();

// Opens an archive file and reads its header and tables; false (nothing left open) when it is
// missing, foreign or damaged. `keyText` null: the key of an archive packed without one.
bool OpenArchiveOnDisk(const char* name, const char* keyText, ArchiveRecord* archive);
void CloseArchiveOnDisk(ArchiveRecord* archive);
// Reads `size` bytes at `offset` of the archive file and unscrambles them: the bytes read.
std::uint64_t ReadArchiveBytes(ArchiveRecord& archive, void* buffer, std::uint64_t offset, std::uint64_t size);

// The archive standing in for a folder of `name`: 0 with its cache place and the path inside
// it, -1 when no folder of the path has one. The place's reference count is raised.
int ResolveArchivePath(const char* name, int* place, std::string* inside);
int AcquireArchive(const std::string& name, int hint);
void ReleaseArchive(int place);  // one reference fewer (not below 0)
void ReleaseUnusedArchives();
ArchiveRecord* ArchiveAt(int place);
int ArchiveCacheCount();

// Finds the entry a path inside an archive names (folders separated by backslashes, "." and
// ".." allowed, ASCII case ignored). With `wantFolder` the path names a folder whose directory
// record is returned; otherwise the last element is a file. False when missing or when the
// tables are damaged.
bool LookupArchiveFile(const ArchiveRecord& archive, std::string_view inside, ArchiveFileEntry* entry);
bool LookupArchiveFolder(const ArchiveRecord& archive, std::string_view inside, ArchiveDirectory* directory,
                         bool* isRoot);
