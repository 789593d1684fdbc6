// The few machine services the engine uses beside the media library, in one place: message
// boxes, ending the process, the current directory, whole-file writes, the calendar time, and
// the Shift-JIS form of the engine's own fixed texts. Engine code calls these, never the
// platform layer or the C library directly, so a port or a test sees every such call here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/sjis_walk.h"

namespace platform {
class Clock;
class StartLossGuard;
class VirtualClock;
}  // namespace platform

namespace system_services {

// The one walk over the characters of a Shift-JIS text (see platform/text/sjis_walk.h).
using platform::SjisChar;
using platform::SjisCharLength;
using platform::SjisChars;

// Shows a system message box (Shift-JIS text and caption) and returns once it is closed.
void ShowMessageBox(std::string_view textSjis, std::string_view captionSjis);

// Ends the process with `exitCode`. While an exit hook is installed it is called instead; the
// hook must not return (tests throw from it), and if it does the process ends anyway.
[[noreturn]] void ExitProcess(int exitCode);

// Installs the exit hook (tests); an empty one restores real exits. Returns the previous hook.
using ExitHook = std::function<void(int exitCode)>;
ExitHook InstallExitHook(ExitHook hook);

// The current directory in Windows form ("Z:\\home\\game"), nullopt when it cannot be named.
std::optional<std::string> GetCurrentDirectory();
// Changes the current directory (a Windows-form path, matched ignoring ASCII case); false when
// the folder does not exist.
bool SetCurrentDirectory(std::string_view windowsPath);

// Writes a whole file (Windows-form path) through a temporary file in the same folder that
// replaces the old one only once complete; false, with the old file untouched, on any failure.
bool WriteFileReplacing(std::string_view windowsPath, std::span<const std::uint8_t> bytes);

// WriteFileReplacing, telling a full device (no room for the new file) from other failures.
// Either failure leaves the old file as it was and no temporary file behind.
enum class FileWriteOutcome { kWritten, kDeviceFull, kFailed };
FileWriteOutcome WriteFileReplacingOutcome(std::string_view windowsPath, std::span<const std::uint8_t> bytes);

// Makes a folder (its parent must exist); an existing folder is no error. False when it cannot
// be made.
bool MakeFolder(std::string_view windowsPath);
// True when `windowsPath` names an existing file (not a folder), whether or not it can be read.
bool FileExists(std::string_view windowsPath);
// The bytes free to the program on the device holding the existing file or folder
// `windowsPath`; nullopt when that cannot be learnt.
std::optional<std::uint64_t> FreeBytes(std::string_view windowsPath);
// A stand-in for the device behind FreeBytes (tests: a small device); an empty one restores the
// machine's. Returns the previous one.
using FreeBytesQuery = std::function<std::optional<std::uint64_t>(std::string_view windowsPath)>;
FreeBytesQuery InstallFreeBytesQuery(FreeBytesQuery query);
// Deletes a file; false when there was none or it could not be deleted.
bool DeleteFile(std::string_view windowsPath);

// Copies the file `sourcePath` as `targetPath` the way WriteFileReplacing writes (a temporary
// beside the target, renamed over it once complete), in pieces rather than whole in memory. Any
// failure leaves the old target as it was and no temporary behind.
FileWriteOutcome CopyFileReplacing(std::string_view sourcePath, std::string_view targetPath);

// A folder of the program's own inside the existing folder `parentPath`: `prefix` and six
// characters that made the name free. Its Windows-form path; nullopt when none can be made.
std::optional<std::string> MakeUniqueFolder(std::string_view parentPath, std::string_view prefix);
// Deletes the files of a folder (links as links; sub-folders stay); true when none is left.
bool DeleteFilesInFolder(std::string_view folderPath);
// Removes an empty folder; false when it is missing, not empty or cannot be removed.
bool RemoveEmptyFolder(std::string_view folderPath);

// The calendar time now in seconds since 1970, as the C runtime's time() gives it.
std::int64_t CalendarSecondsNow();

// Reads a whole file (Windows-form path); nullopt when it cannot be opened or read. At most
// `maxBytes` bytes are read: a longer file gives its first `maxBytes`.
std::optional<std::string> ReadWholeFile(std::string_view windowsPath, std::size_t maxBytes);

// A text file read as the C runtime's text mode reads it on the game's home system: each
// carriage return directly followed by a line feed is dropped (a lone one stays). At most
// `maxBytes` bytes of the file are read; `cut` tells that the file held more. nullopt when the
// file cannot be opened or read.
struct TextFileRead {
    std::string text;
    bool cut = false;
};
std::optional<TextFileRead> ReadTextFile(std::string_view windowsPath, std::size_t maxBytes);
// The folding ReadTextFile does, on bytes in memory.
std::string FoldCrLf(std::string_view bytes);
void FoldCrLfInPlace(std::string& bytes);

// The value of an environment variable the program reads for tests and CI; nullopt when unset.
std::optional<std::string> ReadEnvironment(const char* name);

// While one lives, the program's clock is a virtual one that moves only when the program waits,
// and every wait passes at once (the KELVARIN_VIRTUAL_CLOCK test switch): a run takes no real
// time, every frame is on time and so drawn, and the same input gives the same frames. Made
// once, at the start, before anything reads the clock.
class VirtualClockScope {
public:
    VirtualClockScope();
    ~VirtualClockScope();
    VirtualClockScope(const VirtualClockScope&) = delete;
    VirtualClockScope& operator=(const VirtualClockScope&) = delete;

private:
    std::unique_ptr<platform::VirtualClock> clock_;
    platform::Clock* previous_ = nullptr;
};

// Ctrl+C and SIGTERM: after WatchStopSignals the game loop sees them as a request to close
// the window, so the orderly shut-down runs.
void WatchStopSignals();
bool StopSignalReceived();

// While the guard lives (the program starting), a lost display ends the program at once as a
// failed start ends: the box `textSjis` under `captionSjis` where a box goes without a display
// (the standard error), and `exitCode`, from inside the window system's call that noticed the
// loss, which cannot be returned to. Once it has gone, a loss closes the window, and the game
// ends in order.
class StartDisplayLossGuard {
public:
    StartDisplayLossGuard(std::string_view textSjis, std::string_view captionSjis, int exitCode);
    ~StartDisplayLossGuard();
    StartDisplayLossGuard(const StartDisplayLossGuard&) = delete;
    StartDisplayLossGuard& operator=(const StartDisplayLossGuard&) = delete;

private:
    std::unique_ptr<platform::StartLossGuard> guard_;
};

// The names of the files of the current directory whose names end in `extension` (such as
// ".ttf", ASCII case ignored), sorted by name; bare names in Shift-JIS.
std::vector<std::string> ListCurrentFolderFiles(std::string_view extension);

// The game's private fonts: registering a font file (a name relative to the current
// directory) with the font service for the run, and removing it again; false when the file
// is not a font the service can read, or was not registered. A recorder installed by a test
// sees every call (`added` true for a registration); installing returns the previous one.
bool AddFontResourceFile(std::string_view fileName);
bool RemoveFontResourceFile(std::string_view fileName);
using FontResourceRecorder = std::function<void(std::string_view fileName, bool added)>;
FontResourceRecorder InstallFontResourceRecorder(FontResourceRecorder recorder);

// The Shift-JIS bytes of a fixed text written in source as UTF-8. Engine code writes such
// texts as SJIS_TEXT("...") (below), which converts each one once.
std::string SjisText(std::string_view utf8);

}  // namespace system_services

// The program's one way of writing its own Shift-JIS texts: UTF-8 in the source, converted to
// CP932 on first use and kept for the rest of the run. Gives a const std::string&. The library
// and the platform layer have the same macro from platform/text/sjis_text.h.
// Never destroyed, as the library's (see there).
#ifndef SJIS_TEXT
#define SJIS_TEXT(utf8)                                         \
    ([]() -> const std::string& {                               \
        static const std::string* const sjisTextConverted =     \
            new std::string(::system_services::SjisText(utf8)); \
        return *sjisTextConverted;                              \
    }())
#endif
