// The download's name and target folders.
#include "engine/game/downloads/download_paths.h"

#include "engine/base/system_services.h"

namespace {

// True when the text's single-byte characters hold no path separator ("\\" or "/"), drive colon or control
// byte (a second byte of a double-byte character, such as the 5C of "ソ", is no separator).
bool HoldsOnlyPlainCharacters(std::string_view text)
{
    // SjisChars splits the text into whole characters. A double-byte character is passed over as
    // one unit, so its trailing byte is never tested here.
    for (const system_services::SjisChar c : system_services::SjisChars(text)) {
        if (c.IsDoubleByte()) {
            continue;
        }
        // For a single-byte character, offset is its only byte.
        const auto byte = static_cast<unsigned char>(text[c.offset]);
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == ':' || byte == '\\') {
            return false;
        }
    }
    return true;
}

std::string WithTrailingBackslash(std::string_view path)
{
    std::string result(path);
    // Appends a backslash only when one is missing. "C:\\G" becomes "C:\\G\\", "C:\\G\\" stays as
    // it is, and an empty path becomes "\\".
    if (result.empty() || result.back() != '\\') {
        result += '\\';
    }
    return result;
}

}  // namespace

std::string DownloadFileNameOf(std::string_view url)
{
    std::string_view path;
    const std::size_t slashes = url.find("//");
    if (slashes != std::string_view::npos) {
        const std::string_view rest = url.substr(slashes + 2);
        const std::size_t pathStart = rest.find('/');
        // For "h/a/b.txt", pathStart is 1, so the path is "/a/b.txt". For "h" alone the path is
        // "/", which leaves an empty name and so gives "index.htm".
        path = pathStart == std::string_view::npos ? std::string_view("/") : rest.substr(pathStart);
    } else {
        // A "/" at the very start does not count.
        const std::size_t last = url.rfind('/');
        // "file" (no "/") and "/file" (only a leading "/") both give an empty name, which
        // IsAcceptableDownloadName then refuses.
        if (last == std::string_view::npos || last == 0) {
            return std::string();
        }
        path = url;
    }
    // Both branches leave at least one "/" in path, so rfind always finds one. "dir/a.txt" gives
    // "a.txt", and "dir/" gives "" and so "index.htm".
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return name.empty() ? std::string("index.htm") : std::string(name);
}

bool IsAcceptableDownloadName(std::string_view name)
{
    // With the field's terminating zero, 127 bytes is the longest name accepted.
    return !name.empty() && name.size() < kDownloadNameRoom && name != "." && name != ".." &&
           HoldsOnlyPlainCharacters(name);
}

std::optional<DownloadTargetPlan> PlanDownloadTarget(std::string_view startDirectory, std::string_view folder)
{
    // At most 255 bytes, so StoreField can keep the zero.
    if (folder.size() >= kDownloadFolderRoom) {
        return std::nullopt;
    }
    DownloadTargetPlan plan;
    std::string path = WithTrailingBackslash(startDirectory);
    std::size_t componentStart = 0;
    auto take = [&](std::size_t end, bool followedBySeparator) {
        const std::string_view component = folder.substr(componentStart, end - componentStart);
        // The next component begins just past the separator that ended this one.
        componentStart = end + 1;
        // A leading, doubled or trailing backslash yields an empty component. Nothing is appended
        // for it, so "\\a" still lands under the start directory.
        if (component.empty() || component == ".") {
            return true;
        }
        if (component == ".." || !HoldsOnlyPlainCharacters(component)) {
            return false;
        }
        path.append(component);
        path += '\\';
        // Start "C:\\G" with folder "Data\\Sub" makes only "C:\\G\\Data\\". Sub is still appended,
        // so the target is "C:\\G\\Data\\Sub\\".
        if (followedBySeparator) {
            plan.foldersToMake.push_back(path);
        }
        return true;
    };
    for (const system_services::SjisChar c : system_services::SjisChars(folder)) {
        // Only a single-byte backslash separates components. A "/" stays inside a component, where
        // HoldsOnlyPlainCharacters refuses it.
        if (!c.IsDoubleByte() && folder[c.offset] == '\\' && !take(c.offset, true)) {
            return std::nullopt;
        }
    }
    // componentStart equals the size when the text is empty or ends in a backslash. An empty
    // folder gives the start directory itself, with no folders to make.
    if (componentStart < folder.size() && !take(folder.size(), false)) {
        return std::nullopt;
    }
    plan.targetPath = std::move(path);
    return plan;
}
