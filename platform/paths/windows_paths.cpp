// Path conversion and case-insensitive lookup over POSIX.
#include "platform/paths/windows_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/text/sjis_text.h"

namespace platform {
namespace {

// Only ASCII letters, so a non-ASCII first byte is never taken for a drive.
bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Only A–Z are folded, so bytes of multibyte characters compare unchanged.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "ABC.dat" equals "abc.DAT"; strings of different lengths never match.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// stat follows links, so a dangling link, or any stat failure such as a denied permission, counts
// as missing.
bool Exists(const std::string& native)
{
    struct stat info;
    return ::stat(native.c_str(), &info) == 0;
}

// Empty components from repeated, leading or trailing slashes are dropped: "/a//b/" gives {"a",
// "b"}. The loop runs while start <= size, so the last component is kept even when no slash
// follows it.
std::vector<std::string> SplitComponents(std::string_view native)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= native.size()) {
        std::size_t end = native.find('/', start);
        if (end == std::string_view::npos) {
            end = native.size();
        }
        if (end > start) {
            parts.emplace_back(native.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// An empty base keeps a relative path relative; a base ending in '/' (the root) gets no second
// slash.
std::string Join(const std::string& base, const std::string& name)
{
    if (base.empty()) {
        return name;
    }
    if (base.back() == '/') {
        return base + name;
    }
    return base + "/" + name;
}

// The entry of folder `base` whose name equals `name` ignoring ASCII case; the first in byte
// order when several do.
std::optional<std::string> FindEntryIgnoringCase(const std::string& base, const std::string& name)
{
    // An empty base stands for the current directory. A folder that cannot be opened gives
    // nullopt, the same as no match.
    DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view entryName = entry->d_name;
        // Keeping the smallest name makes the result independent of readdir's order.
        if (EqualsIgnoringAsciiCase(entryName, name) && (!best || entryName < *best)) {
            best = std::string(entryName);
        }
    }
    ::closedir(dir);
    return best;
}

// Resolves the first `count` components of a native path, exact name first, then ignoring
// ASCII case. nullopt when a component cannot be found.
std::optional<std::string> ResolveComponents(std::string_view native,
                                             const std::vector<std::string>& parts,
                                             std::size_t count)
{
    // SplitComponents drops the leading slash, so an absolute path starts again from "/".
    std::string resolved = (!native.empty() && native.front() == '/') ? "/" : "";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& part = parts[i];
        std::string candidate = Join(resolved, part);
        // "." and ".." are used literally, never matched. The exact name is tried before the
        // folder is scanned: for "/home/USER", "home" exists, and "USER" may resolve to "user".
        if (part == "." || part == ".." || Exists(candidate)) {
            resolved = std::move(candidate);
            continue;
        }
        std::optional<std::string> match = FindEntryIgnoringCase(resolved, part);
        if (!match) {
            return std::nullopt;
        }
        resolved = Join(resolved, *match);
    }
    // When no component is resolved in a relative path, "." names the current directory.
    if (resolved.empty()) {
        resolved.push_back('.');
    }
    return resolved;
}

}  // namespace

std::optional<std::string> WindowsPathToNative(std::string_view windowsSjis)
{
    std::optional<std::string> utf8 = SjisToUtf8(windowsSjis);
    if (!utf8) {
        return std::nullopt;
    }
    // A NUL would end the C string handed to the system early and name a different file, so such
    // paths are refused.
    std::string path = std::move(*utf8);
    // A search by iterators: GCC 12 takes the moved string's length for unbounded and warns
    // about string::find's memchr.
    if (std::find(path.begin(), path.end(), '\0') != path.end()) {
        return std::nullopt;
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    // "z:\\a" becomes "z:/a" and then "/a"; "Z:" alone becomes ".".
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
        if (AsciiLower(path[0]) != 'z') {
            return std::nullopt;  // only the virtual drive exists
        }
        path.erase(0, 2);  // "Z:\\x" is absolute, "Z:x" relative to the current directory
        if (path.empty()) {
            path.push_back('.');
        }
        return path;
    }
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
        return std::nullopt;  // network paths have no meaning here
    }
    return path;
}

std::optional<std::string> NativePathToWindows(std::string_view native)
{
    if (native.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::string> sjis = Utf8ToSjis(native);
    if (!sjis) {
        return std::nullopt;
    }
    // The conversion maps '/' to 0x2F only, so the bytes 0x2F found now are all separators.
    std::string path = std::move(*sjis);
    std::replace(path.begin(), path.end(), '/', '\\');
    // Only absolute paths get the drive: "/" becomes "Z:\\", while "a/b" stays relative as "a\\b".
    if (!path.empty() && path.front() == '\\') {
        path.insert(0, "Z:");
    }
    return path;
}

std::optional<std::string> ResolveExistingPath(std::string_view windowsSjis)
{
    std::optional<std::string> native = WindowsPathToNative(windowsSjis);
    if (!native || native->empty()) {
        return std::nullopt;
    }
    // An exact match skips the component-by-component scan.
    if (Exists(*native)) {
        return native;
    }
    std::vector<std::string> parts = SplitComponents(*native);
    return ResolveComponents(*native, parts, parts.size());
}

std::optional<std::string> ResolvePathForCreate(std::string_view windowsSjis)
{
    std::optional<std::string> native = WindowsPathToNative(windowsSjis);
    if (!native || native->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> parts = SplitComponents(*native);
    // "Z:\\" converts to "/", which has no components.
    if (parts.empty()) {
        return std::nullopt;  // the root or an empty name is not a file
    }
    // All parts except the last must exist, as folders.
    std::optional<std::string> folder = ResolveComponents(*native, parts, parts.size() - 1);
    if (!folder) {
        return std::nullopt;
    }
    const std::string& name = parts.back();
    std::string exact = Join(*folder, name);
    if (name == "." || name == ".." || Exists(exact)) {
        return exact;
    }
    if (std::optional<std::string> match = FindEntryIgnoringCase(*folder, name)) {
        return Join(*folder, *match);
    }
    // With no matching entry, the name keeps its given case for the new file.
    return exact;
}

std::optional<std::string> GetCurrentDirectoryPath()
{
    std::vector<char> buffer(4096);
    // getcwd fails with ERANGE while the buffer is too small. Sizes double from 4096, and the last
    // try is at 2 MiB; any other error gives nullopt at once.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
    return NativePathToWindows(buffer.data());
}

bool SetCurrentDirectoryPath(std::string_view windowsSjis)
{
    std::optional<std::string> native = ResolveExistingPath(windowsSjis);
    return native && ::chdir(native->c_str()) == 0;
}

std::string GetTempFolderPath()
{
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::optional<std::string> folder;
    if (fromEnvironment != nullptr && fromEnvironment[0] == '/') {
        folder = NativePathToWindows(fromEnvironment);
    }
    if (!folder) {
        folder = "Z:\\tmp";
    }
    // SjisEndsWithChar is used instead of back(), since a final 0x5C byte may be the second byte
    // of a character such as "ソ" (83 5C), which still needs its separator.
    if (!SjisEndsWithChar(*folder, '\\')) {
        folder->push_back('\\');
    }
    return *folder;
}

}  // namespace platform
