// The plain file set of the file-access table: files of the file system, named in Windows form
// (relative names against the current directory), read directly or through a file-access
// thread with read-ahead or asynchronous reads. The handle is the file's record; handles are
// checked, so a stale or foreign handle is refused with -1 (or 0) rather than followed.
#pragma once

#include <cstdint>
#include <string>

#include "media/core/file_access.h"

namespace platform {
class ManualResetEvent;
}

FileHandle PlainFileOpen(const char* name, int readAhead, int unused, int async);
int PlainFileClose(FileHandle file);
std::int64_t PlainFileTell(FileHandle file);
int PlainFileSeek(FileHandle file, std::int64_t offset, int whence);
std::int64_t PlainFileRead(void* buffer, std::int64_t size, std::int64_t count, FileHandle file);
int PlainFileEof(FileHandle file);
int PlainFileIsIdle(FileHandle file);
int PlainFileChangeDir(const char* path);
std::int64_t PlainFileGetDir(std::string& out);
FindHandle PlainFileFindFirst(const char* pattern, FindFileRecord* out);
int PlainFileFindNext(FindHandle find, FindFileRecord* out);
int PlainFileFindClose(FindHandle find);

// Reads `bytes` bytes at the current position and waits for them even on an async file: the
// bytes actually read (0 at or past the end). The archive reader's keyed reads use it.
std::uint64_t PlainFileReadAndWait(void* buffer, std::uint64_t bytes, FileHandle file);
// The size taken when the file was opened; -1 for an unknown handle.
std::int64_t PlainFileSize(FileHandle file);

// Closes every plain file that still has a file-access thread (library end), so no thread
// outlives the library. Their handles become invalid.
void ClosePlainFileThreads();
// Number of plain files open now (tests and diagnostics).
std::size_t OpenPlainFileCount();

// For tests: the reads a threaded file's thread had to take from the device (not from its
// read-ahead buffer), and a wait until its buffer is filled and it sleeps. Both need a handle with a thread.
std::uint64_t PlainFileDirectReads(FileHandle file);
void PlainFileWaitUntilSettled(FileHandle file);
// For tests: the file's thread holds each command until `gate` is set; and a wait until it is
// idle.
void PlainFileHoldCommands(FileHandle file, platform::ManualResetEvent* gate);
void PlainFileWaitIdle(FileHandle file);
