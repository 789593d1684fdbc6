// The archive-aware file set of the file-access table: a folder of a path may be replaced by an
// archive file of the same name with the archive extension beside it, and files under it are
// read from the archive (packed members unpacked whole at open). Paths with no such archive
// are plain files. Handles are a slot number OR 0xF0000000; every operation on an empty slot
// gives -1.
#pragma once

#include <cstdint>
#include <string>

#include "media/core/file_access.h"

inline constexpr int kArchiveFileSlots = 512;
inline constexpr std::uint32_t kArchiveFileHandleTag = 0xF0000000u;

FileHandle ArchiveAwareFileOpen(const char* name, int readAhead, int unused, int async);
int ArchiveAwareFileClose(FileHandle file);
std::int64_t ArchiveAwareFileTell(FileHandle file);
int ArchiveAwareFileSeek(FileHandle file, std::int64_t offset, int whence);
// Counts bytes for archive members, whole elements for plain files.
std::int64_t ArchiveAwareFileRead(void* buffer, std::int64_t size, std::int64_t count, FileHandle file);
int ArchiveAwareFileEof(FileHandle file);
int ArchiveAwareIsIdle(FileHandle file);
int ArchiveAwareChangeDir(const char* path);
std::int64_t ArchiveAwareGetDir(std::string& out);
FindHandle ArchiveAwareFindFirst(const char* pattern, FindFileRecord* out);
int ArchiveAwareFindNext(FindHandle find, FindFileRecord* out);
int ArchiveAwareFindClose(FindHandle find);

// Closes every file and search open through this set (library end and start).
void CloseAllArchiveAwareFiles();
int OpenArchiveAwareFileCount();

// The archive search-pattern rule on its own: "?" any byte, "*" up to the first occurrence of
// the byte after it (no later retry), double-byte characters compared whole.
bool MatchArchivePattern(std::string_view pattern, std::string_view name);
