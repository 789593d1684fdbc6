// The engine's system services over the platform layer.
#include "engine/base/system_services.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/clock/calendar.h"
#include "platform/clock/clock.h"
#include "platform/files/file_replace.h"
#include "platform/files/native_files.h"
#include "platform/fonts/font_service.h"
#include "platform/message_box/message_box.h"
#include "platform/paths/windows_paths.h"
#include "platform/signals/stop_signals.h"
#include "platform/system/environment.h"
#include "platform/text/sjis_text.h"
#include "platform/window/display_loss_at_start.h"

namespace system_services {
namespace {

// Each of the three hooks has its own mutex. Readers copy the hook under the lock and call the
// copy after releasing it, so a hook may install another hook without blocking on the mutex it was
// read under.
std::mutex g_exitHookMutex;
ExitHook g_exitHook;
std::mutex g_fontRecorderMutex;
FontResourceRecorder g_fontRecorder;
std::mutex g_freeBytesMutex;
FreeBytesQuery g_freeBytesQuery;

void RecordFontCall(std::string_view fileName, bool added)
{
    FontResourceRecorder recorder;
    {
        std::lock_guard<std::mutex> lock(g_fontRecorderMutex);
        recorder = g_fontRecorder;
    }
    if (recorder) {
        recorder(fileName, added);
    }
}

// The font file's absolute Linux path: the font service keeps it past later changes of the
// current directory. Empty when the name cannot be resolved.
std::string FontFilePath(std::string_view fileName)
{
    // Both failures give an empty string, which AddFontResourceFile and RemoveFontResourceFile
    // treat as failure without reaching the font service.
    const std::optional<std::string> native = platform::ResolveExistingPath(fileName);
    if (!native) {
        return std::string();
    }
    std::error_code error;
    // The error_code form reports failure instead of throwing. lexically_normal drops "." and
    // resolvable ".." parts, so "/home/game/./fonts/../a.ttf" becomes "/home/game/a.ttf".
    const std::filesystem::path absolute = std::filesystem::absolute(*native, error);
    return error ? std::string() : absolute.lexically_normal().string();
}

// Only ASCII A to Z are folded, and every other byte, Shift-JIS ones among them, must match
// exactly. An empty `end` always matches, and a `text` shorter than `end` never does. Example:
// "FONT.TTF" with ".ttf" compares ".TTF" to ".ttf" and gives true.
bool EndsWithIgnoringCase(std::string_view text, std::string_view end)
{
    if (text.size() < end.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - end.size());
    return std::equal(tail.begin(), tail.end(), end.begin(), end.end(), [](char a, char b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// kFailed, and any value outside the three cases, leave the switch and give kFailed.
FileWriteOutcome OutcomeOf(platform::ReplaceOutcome outcome)
{
    switch (outcome) {
    case platform::ReplaceOutcome::kReplaced:
        return FileWriteOutcome::kWritten;
    case platform::ReplaceOutcome::kDeviceFull:
        return FileWriteOutcome::kDeviceFull;
    case platform::ReplaceOutcome::kFailed:
        break;
    }
    return FileWriteOutcome::kFailed;
}

}  // namespace

void ShowMessageBox(std::string_view textSjis, std::string_view captionSjis)
{
    platform::ShowMessageBox(textSjis, captionSjis);
}

// When the hook returns, all C output streams are flushed and std::exit ends the process, so the
// noreturn promise holds either way. A hook that throws never reaches these lines.
void ExitProcess(int exitCode)
{
    ExitHook hook;
    {
        std::lock_guard<std::mutex> lock(g_exitHookMutex);
        hook = g_exitHook;
    }
    if (hook) {
        hook(exitCode);
    }
    std::fflush(nullptr);
    std::exit(exitCode);
}

// Swaps under the lock and hands back the old hook, so a test can restore what it found;
// InstallFreeBytesQuery and InstallFontResourceRecorder work the same way.
ExitHook InstallExitHook(ExitHook hook)
{
    std::lock_guard<std::mutex> lock(g_exitHookMutex);
    ExitHook previous = std::move(g_exitHook);
    g_exitHook = std::move(hook);
    return previous;
}

std::optional<std::string> GetCurrentDirectory()
{
    return platform::GetCurrentDirectoryPath();
}

bool SetCurrentDirectory(std::string_view windowsPath)
{
    return platform::SetCurrentDirectoryPath(windowsPath);
}

bool WriteFileReplacing(std::string_view windowsPath, std::span<const std::uint8_t> bytes)
{
    return platform::ReplaceFileContents(windowsPath, bytes);
}

FileWriteOutcome WriteFileReplacingOutcome(std::string_view windowsPath, std::span<const std::uint8_t> bytes)
{
    return OutcomeOf(platform::ReplaceFileContentsReporting(windowsPath, bytes));
}

bool MakeFolder(std::string_view windowsPath)
{
    return platform::MakeFolderAt(windowsPath);
}

// A folder, or a path whose information cannot be queried, gives false.
bool FileExists(std::string_view windowsPath)
{
    const std::optional<platform::FileInfo> info = platform::QueryFileInfo(windowsPath);
    return info && !info->isDirectory;
}

std::optional<std::uint64_t> FreeBytes(std::string_view windowsPath)
{
    FreeBytesQuery query;
    {
        std::lock_guard<std::mutex> lock(g_freeBytesMutex);
        query = g_freeBytesQuery;
    }
    // An installed query replaces the device lookup entirely, and only an empty one falls through
    // to the platform.
    return query ? query(windowsPath) : platform::FreeBytesAt(windowsPath);
}

FreeBytesQuery InstallFreeBytesQuery(FreeBytesQuery query)
{
    std::lock_guard<std::mutex> lock(g_freeBytesMutex);
    FreeBytesQuery previous = std::move(g_freeBytesQuery);
    g_freeBytesQuery = std::move(query);
    return previous;
}

bool DeleteFile(std::string_view windowsPath)
{
    return platform::DeleteFileAt(windowsPath);
}

FileWriteOutcome CopyFileReplacing(std::string_view sourcePath, std::string_view targetPath)
{
    return OutcomeOf(platform::ReplaceFileWithCopy(sourcePath, targetPath));
}

std::optional<std::string> MakeUniqueFolder(std::string_view parentPath, std::string_view prefix)
{
    return platform::MakeUniqueFolderIn(parentPath, prefix);
}

bool DeleteFilesInFolder(std::string_view folderPath)
{
    return platform::DeleteFilesInFolder(folderPath);
}

bool RemoveEmptyFolder(std::string_view folderPath)
{
    return platform::RemoveEmptyFolder(folderPath);
}

std::int64_t CalendarSecondsNow()
{
    return platform::UnixTimeNow();
}

namespace {

// The first `maxBytes` bytes of an open file (fewer when it is shorter), or nothing on a read error.
std::optional<std::string> ReadHead(platform::ReadOnlyFile& file, std::size_t maxBytes)
{
    // Reads from offset 0, so a 10-byte file with maxBytes 4 gives 4 bytes. ReadAt can give fewer
    // than asked, and the string is cut to what came; a negative count is a read error.
    const std::uint64_t size = std::min<std::uint64_t>(file.Size(), maxBytes);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::int64_t got = file.ReadAt(bytes.data(), size, 0);
    if (got < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view windowsPath, std::size_t maxBytes)
{
    std::optional<platform::ReadOnlyFile> file = platform::ReadOnlyFile::Open(windowsPath);
    if (!file) {
        return std::nullopt;
    }
    return ReadHead(*file, maxBytes);
}

// Compacts in place with `write` never past `read`. memchr finds the next carriage return, the run
// before it moves down, and that carriage return is dropped when a line feed follows and kept
// otherwise. Trace of a CR LF b CR c: "a" stays, the first CR goes, LF and "b" move down one, the
// lone CR stays, and "c" moves, giving 5 bytes. A CR as the last byte stays.
void FoldCrLfInPlace(std::string& bytes)
{
    char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t read = 0;
    std::size_t write = 0;
    while (read < size) {
        const void* cr = std::memchr(data + read, '\r', size - read);
        const std::size_t end = cr == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(cr) - data);
        // Nothing moves until a CR has been dropped. From then on source and target can overlap,
        // which memmove allows.
        if (write != read) {
            std::memmove(data + write, data + read, end - read);
        }
        write += end - read;
        read = end;
        if (read < size) {
            // A carriage return before a line feed goes; the line feed is taken with the next run.
            if (!(read + 1 < size && data[read + 1] == '\n')) {
                data[write++] = '\r';
            }
            ++read;
        }
    }
    bytes.resize(write);
}

std::string FoldCrLf(std::string_view bytes)
{
    std::string text(bytes);
    FoldCrLfInPlace(text);
    return text;
}

std::optional<TextFileRead> ReadTextFile(std::string_view windowsPath, std::size_t maxBytes)
{
    std::optional<platform::ReadOnlyFile> file = platform::ReadOnlyFile::Open(windowsPath);
    if (!file) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadHead(*file, maxBytes);
    if (!bytes) {
        return std::nullopt;
    }
    FoldCrLfInPlace(*bytes);
    TextFileRead read;
    // `cut` compares the file's whole size with maxBytes, not the text's length: a file exactly
    // maxBytes long is not cut, and folding can leave fewer than maxBytes bytes with `cut` still
    // true.
    read.cut = file->Size() > maxBytes;
    read.text = std::move(*bytes);
    return read;
}

std::optional<std::string> ReadEnvironment(const char* name)
{
    return platform::ReadEnvironment(name);
}

// The clock starts well past 0, as a machine's uptime does.
VirtualClockScope::VirtualClockScope()
    : clock_(std::make_unique<platform::VirtualClock>(std::uint64_t{100000} * 1000)),
      previous_(platform::InstallClock(clock_.get()))
{
}

// Restores the clock found at construction. clock_ is destroyed only after this body runs, so the
// virtual clock is no longer installed when it is freed.
VirtualClockScope::~VirtualClockScope()
{
    platform::InstallClock(previous_);
}

void WatchStopSignals()
{
    platform::WatchStopSignals();
}

bool StopSignalReceived()
{
    return platform::StopSignalReceived();
}

StartDisplayLossGuard::StartDisplayLossGuard(std::string_view textSjis, std::string_view captionSjis, int exitCode)
    : guard_(std::make_unique<platform::StartLossGuard>(
          platform::StartLossEnd{platform::MessageBoxLine(textSjis, captionSjis), exitCode}))
{
}

// Defaulted here, where platform::StartLossGuard is a complete type as the unique_ptr's deleter
// needs.
StartDisplayLossGuard::~StartDisplayLossGuard() = default;

std::vector<std::string> ListCurrentFolderFiles(std::string_view extension)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form, a current directory that cannot be opened gives an empty list
    // rather than an exception. Entries that are not regular files, or whose names have no Windows
    // form, are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::optional<std::string> name = platform::NativePathToWindows(entry.path().filename().string());
        if (name && EndsWithIgnoringCase(*name, extension)) {
            names.push_back(*name);
        }
    }
    // Sorted by byte value, so case still decides the order though the match ignores it: "B.ttf"
    // comes before "a.ttf".
    std::sort(names.begin(), names.end());
    return names;
}

bool AddFontResourceFile(std::string_view fileName)
{
    // Recorded before the name is resolved, so a test sees the call even for a missing file.
    // RemoveFontResourceFile follows the same order.
    RecordFontCall(fileName, true);
    const std::string path = FontFilePath(fileName);
    return !path.empty() && platform::FreeTypeFontService().AddPrivateFontFile(path.c_str());
}

bool RemoveFontResourceFile(std::string_view fileName)
{
    RecordFontCall(fileName, false);
    const std::string path = FontFilePath(fileName);
    return !path.empty() && platform::FreeTypeFontService().RemovePrivateFontFile(path.c_str());
}

FontResourceRecorder InstallFontResourceRecorder(FontResourceRecorder recorder)
{
    std::lock_guard<std::mutex> lock(g_fontRecorderMutex);
    FontResourceRecorder previous = std::move(g_fontRecorder);
    g_fontRecorder = std::move(recorder);
    return previous;
}

std::string SjisText(std::string_view utf8)
{
    return platform::SjisLiteral(utf8);
}

}  // namespace system_services
