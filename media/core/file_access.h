// The exchangeable table through which every file access of the library goes: twelve
// operations filled by the archive-aware set (folders replaced by archive files) or the plain
// set (files of the file system), or by a caller's own table. The data-file functions of
// media.h, the data streams and the library start and end use it.
#pragma once

#include <cstdint>
#include <string>

#include "media/core/core_api.h"

// One result of a file search.
struct FindFileRecord {
    char name[260];                // zero-terminated Shift-JIS
    std::uint32_t directory;       // 1 for a folder
    std::uint32_t sizeLow;
    std::uint32_t sizeHigh;
    DateTimeRecord creationTime;   // local time
    DateTimeRecord lastWriteTime;  // local time
};

// A search handle: -1 means none.
using FindHandle = std::intptr_t;

struct FileAccessTable {
    // name, read-ahead flag, a value the built-in sets ignore, async flag -> handle, 0 on failure
    FileHandle (*open)(const char* name, int readAhead, int unused, int async);
    int (*close)(FileHandle file);                       // 0, -1 on failure
    std::int64_t (*tell)(FileHandle file);               // position
    int (*seek)(FileHandle file, std::int64_t offset, int whence);  // 0 start, 1 current, 2 end
    // buffer, element size, count -> whole elements read (archive members: bytes)
    std::int64_t (*read)(void* buffer, std::int64_t size, std::int64_t count, FileHandle file);
    int (*eof)(FileHandle file);                         // non-zero at the end
    int (*isIdle)(FileHandle file);                      // 1 when no asynchronous read is pending
    int (*changeDir)(const char* path);                  // non-zero on success
    std::int64_t (*getDir)(std::string& out);            // length of the current directory
    FindHandle (*findFirst)(const char* pattern, FindFileRecord* out);  // -1 when nothing found
    int (*findNext)(FindHandle find, FindFileRecord* out);              // 0, -1 at the end
    int (*findClose)(FindHandle find);                                  // 0, -1 on failure
};

// The two built-in sets.
const FileAccessTable& PlainFileTable();
const FileAccessTable& ArchiveAwareFileTable();

// Copies `table` into the active table; null installs the built-in set the no-archive flag
// selects. 0.
int InstallFileAccessTable(const FileAccessTable* table);
// Archive-aware (non-zero) or plain access; a caller's own table stays installed. 0.
int SetUseArchiveImpl(int use);
// Whether the active table is the built-in set the no-archive flag selects (the idle test is
// not compared).
bool IsDefaultFileAccessTable();
bool IsArchiveUseOff();
// Back to the state before the library start: plain set active, archives wanted.
void ResetFileAccessTable();

// The active table's operations.
FileHandle FileOpen(const char* name, int readAhead, int unused, int async);
int FileClose(FileHandle file);
std::int64_t FileTell(FileHandle file);
int FileSeek(FileHandle file, std::int64_t offset, int whence);
std::int64_t FileRead(void* buffer, std::int64_t size, std::int64_t count, FileHandle file);
int FileEof(FileHandle file);
int FileIsIdle(FileHandle file);
int FileChangeDir(const char* path);
std::int64_t FileGetDir(std::string& out);
const FileAccessTable& ActiveFileAccessTable();

// The data-file functions of media.h without the lock.
FileHandle OpenDataFileImpl(const char* name, int async);
std::int64_t GetDataFileSizeImpl(const char* name);
std::int64_t ReadDataFileImpl(void* buffer, std::int64_t size, FileHandle file);
int CloseDataFileImpl(FileHandle file);
