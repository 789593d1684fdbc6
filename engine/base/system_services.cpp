// The engine's system services over the platform layer.
#include "engine/base/system_services.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/clock/calendar.h"
#include "platform/files/file_replace.h"
#include "platform/message_box/message_box.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"

namespace system_services {
namespace {

std::mutex g_exitHookMutex;
ExitHook g_exitHook;

}  // namespace

void ShowMessageBox(std::string_view textSjis, std::string_view captionSjis)
{
    platform::ShowMessageBox(textSjis, captionSjis);
}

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

std::int64_t CalendarSecondsNow()
{
    return platform::UnixTimeNow();
}

std::string SjisText(std::string_view utf8)
{
    return platform::SjisLiteral(utf8);
}

}  // namespace system_services
