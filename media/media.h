// The media library's public interface: the one header the engine includes.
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

// Local date and time, as the file layer and the clock report them.
struct DateTimeRecord {
    std::uint32_t year, month, day, hour, minute, second;
};

// ---- Library start and end -------------------------------------------------------------
int InitLibrary();
int EndLibrary();

// ---- Log --------------------------------------------------------------------------------
// Formats printf-style (at most 1023 bytes) and writes the text to the log. Always -1, so a
// failure path can return it.
int OutputLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Data files ---------------------------------------------------------------------------
// Opens a file through the file layer (archives included); 0 when it cannot be opened.
FileHandle OpenDataFile(const char* name, int async);
// The size of a file in bytes, -1 when it cannot be opened.
std::int64_t GetDataFileSize(const char* name);
// Reads up to size bytes; returns the number of whole elements (of size bytes) read.
std::int64_t ReadDataFile(void* buffer, std::int64_t size, FileHandle file);
int CloseDataFile(FileHandle file);

// ---- Archives ---------------------------------------------------------------------------
int SetUseArchive(int use);
int SetArchiveFileExtension(const char* extension);
int SetArchiveKeyText(const char* key);

// ---- Time and waiting -----------------------------------------------------------------------
// The system millisecond clock; wraps at 32 bits.
std::uint32_t GetSystemMilliseconds();
// Waits while pumping messages; takes no lock of its own. Always 0.
int WaitMilliseconds(int milliseconds);
// Waits for all input released, then for any input; the input code, 0 when the window closed.
int WaitForAnyInput();

// ---- Window and input -------------------------------------------------------------------------
// One pass of the message pump: 0 while the main window lives, -1 once it is destroyed.
int ProcessMessage();
// With check flags 7: the key code of the first key down, -1 for pad or mouse input, else 0.
int CheckAnyInput(int checkFlags);
