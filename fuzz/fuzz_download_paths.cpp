// Fuzzes the download's name and target folders with arbitrary URL and folder texts (a script's
// text may hold an earlier download's), and its text read with arbitrary bytes: whatever is
// accepted must stay inside the start directory and the working folder, and the folded text must
// be the plain reading of the bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/system_services.h"
#include "engine/game/downloads/download_paths.h"
#include "platform/paths/windows_paths.h"

namespace {

constexpr std::string_view kStart = "Z:\\game\\start";
constexpr std::string_view kWork = "Z:\\game\\start\\~download.abcdef";

// True when the Windows-form path, as the machine will see it, lies inside `folder` (Linux form)
// with no component that climbs out.
bool StaysInside(const std::string& windowsPath, const std::filesystem::path& folder)
{
    const std::optional<std::string> native = platform::WindowsPathToNative(windowsPath);
    if (!native) {
        return true;  // a path that cannot be converted reaches nothing
    }
    const std::filesystem::path path(*native);
    for (const auto& part : path) {
        if (part == "..") {
            return false;
        }
    }
    const std::string normal = path.lexically_normal().string();
    const std::string inside = folder.string() + "/";
    return normal.compare(0, inside.size(), inside) == 0 || normal + "/" == inside;
}

// The plain reading of text mode: every CR directly before an LF dropped.
std::string FoldedByHand(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            text += bytes[i];
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (system_services::FoldCrLf(bytes) != FoldedByHand(bytes)) {
        __builtin_trap();
    }
    // The first byte splits the rest into the URL and the folder.
    const std::size_t split = size == 0 ? 0 : 1 + std::min<std::size_t>(data[0], size - 1);
    const std::string url = size == 0 ? std::string() : bytes.substr(1, split - 1);
    const std::string folder = bytes.substr(split);

    const std::string name = DownloadFileNameOf(url);
    const bool nameAccepted = IsAcceptableDownloadName(name);
    if (nameAccepted && (!StaysInside(std::string(kWork) + "\\" + name, "/game/start/~download.abcdef") ||
                         name.size() >= kDownloadNameRoom)) {
        __builtin_trap();
    }
    const std::optional<DownloadTargetPlan> plan = PlanDownloadTarget(kStart, folder);
    if (plan) {
        if (folder.size() >= kDownloadFolderRoom || plan->targetPath.empty() || plan->targetPath.back() != '\\') {
            __builtin_trap();
        }
        for (const std::string& made : plan->foldersToMake) {
            if (!StaysInside(made, "/game/start") || plan->targetPath.compare(0, made.size(), made) != 0) {
                __builtin_trap();
            }
        }
        if (!StaysInside(plan->targetPath + "x", "/game/start") ||
            (nameAccepted && !StaysInside(plan->targetPath + name, "/game/start"))) {
            __builtin_trap();
        }
    }
    return 0;
}
