// The library frame's public functions (log, data files, archives, the clock) and the types
// every part of the library's interface shares: object handles, file handles, date records.
// Every function here runs under the library's API lock unless its comment says otherwise;
// all return 0 on success and -1 on failure unless told otherwise. Texts are Shift-JIS bytes.
#pragma once

#include <cstdarg>
#include <cstdint>

// A handle to one object the library owns (graphic, sound, font, ...): kind in bits 27-30,
// check count in bits 16-26, slot in bits 0-15; negative means none.
using ObjectHandle = std::int32_t;
using GraphicHandle = ObjectHandle;
using SoundHandle = ObjectHandle;
using MusicHandle = ObjectHandle;
using FontHandle = ObjectHandle;
using NetworkHandle = ObjectHandle;
using KeyInputHandle = ObjectHandle;

// A handle to an open data file: opaque and non-zero; 0 means failure.
using FileHandle = std::intptr_t;

// A rectangle in pixels: right and bottom are exclusive.
struct Rect {
    std::int32_t left, top, right, bottom;
};

// Local date and time, as the file layer and the clock report them.
struct DateTimeRecord {
    std::uint32_t year, month, day, hour, minute, second;
};

// ---- Log --------------------------------------------------------------------------------
// Formats printf-style (at most 1023 bytes) and writes the text to the log. Always -1, so a
// failure path can return it.
int OutputLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Data files ---------------------------------------------------------------------------
// Opens a file through the file layer (archives included, once the library has started; plain
// files before that). A relative name counts from the current directory; ASCII case is not
// significant. 0 when it cannot be opened. Non-zero `async` reads through a file-access thread.
FileHandle OpenDataFile(const char* name, int async);
// The size of a file in bytes, -1 when it cannot be opened.
std::int64_t GetDataFileSize(const char* name);
// Reads `size` bytes from the current position. A plain file returns 1 when all of them were
// read and 0 otherwise (fewer bytes left: nothing is read); a file inside an archive returns
// the number of bytes read (up to the end of the file).
std::int64_t ReadDataFile(void* buffer, std::int64_t size, FileHandle file);
int CloseDataFile(FileHandle file);

// ---- Archives ---------------------------------------------------------------------------
// Non-zero: a folder may be replaced by an archive file of its name with the archive extension
// (the default once the library has started); 0: plain files only. A table installed by the
// caller stays. 0.
int SetUseArchive(int use);
// The archive extension ("QVA" when null, empty or 64 bytes or longer). Set it after the start,
// which clears it. 0.
int SetArchiveFileExtension(const char* extension);
// The archive key text (at most 12 bytes count; null: none) for archives opened from now on.
// Set it after the start, which clears it. 0.
int SetArchiveKeyText(const char* key);

// ---- Time --------------------------------------------------------------------------------
// The system millisecond clock; wraps at 32 bits.
std::uint32_t GetSystemMilliseconds();
