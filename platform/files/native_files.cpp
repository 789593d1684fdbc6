// POSIX implementation of the file services.
#include "platform/files/native_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"

namespace platform {
namespace {

// Folders report size 0 whatever st_size holds, and creation time copies the last-write time.
FileInfo ToFileInfo(const struct stat& info)
{
    FileInfo result;
    result.isDirectory = S_ISDIR(info.st_mode);
    result.size = result.isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
    result.lastWriteTime = static_cast<std::int64_t>(info.st_mtime);
    result.creationTime = result.lastWriteTime;
    return result;
}

// Only A to Z are folded, so multibyte UTF-8 characters (all bytes 0x80 or above) compare
// unchanged and matching ignores ASCII case only.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the UTF-8 character starting at `text[i]` (1 for a stray byte).
std::size_t Utf8CharLength(std::string_view text, std::size_t i)
{
    unsigned char byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC0 to 0xDF two, 0xE0 to 0xEF three, 0xF0 and up four. A
    // continuation byte counts as one, so a scan always moves forward.
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // Clamped so that a character cut short at the end never reaches past the string.
    return std::min(length, text.size() - i);
}

// Wildcard match over UTF-8 names: "?" takes one character, "*" any run of characters.
bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // "*.*" is widened to "*", so names without a dot, such as "README", match too.
    if (pattern == "*.*") {
        pattern = "*";
    }
    std::size_t p = 0;
    std::size_t n = 0;
    // Backtracking state: starPattern is the pattern position just after the last "*" seen (npos
    // while there is none), and starName is the name position where that star's run began.
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        // When the pattern is used up but the name is not, control falls through to backtracking.
        if (p < pattern.size()) {
            std::size_t nameLength = Utf8CharLength(name, n);
            if (pattern[p] == '?') {
                p += 1;
                n += nameLength;
                continue;
            }
            std::size_t patternLength = Utf8CharLength(pattern, p);
            // Characters are equal only when their encoded lengths agree and every byte matches
            // after ASCII folding.
            bool same = patternLength == nameLength;
            for (std::size_t k = 0; same && k < nameLength; ++k) {
                same = AsciiLower(pattern[p + k]) == AsciiLower(name[n + k]);
            }
            if (same) {
                p += patternLength;
                n += nameLength;
                continue;
            }
        }
        // A mismatch with no earlier star fails. Otherwise the last "*" takes one more name
        // character and matching resumes after it. Example: "a*c" against "abbc" retries from name
        // positions 1, 2 and 3 until "c" lines up.
        if (starPattern == std::string_view::npos) {
            return false;
        }
        p = starPattern;
        starName += Utf8CharLength(name, starName);
        n = starName;
    }
    // Stars left at the pattern's end match the empty rest, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

std::optional<FileInfo> QueryFileInfo(std::string_view windowsPath)
{
    std::optional<std::string> native = ResolveExistingPath(windowsPath);
    struct stat info;
    // stat follows links, so a link reports its target and a dangling link gives nullopt.
    if (!native || ::stat(native->c_str(), &info) != 0) {
        return std::nullopt;
    }
    return ToFileInfo(info);
}

std::optional<ReadOnlyFile> ReadOnlyFile::Open(std::string_view windowsPath)
{
    std::optional<std::string> native = ResolveExistingPath(windowsPath);
    if (!native) {
        return std::nullopt;
    }
    // O_CLOEXEC keeps the descriptor out of processes started later.
    int descriptor = ::open(native->c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat info;
    // A folder opens read-only on POSIX, so fstat is what refuses it. The size is captured now,
    // and Size() does not follow later growth.
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return ReadOnlyFile(descriptor, static_cast<std::uint64_t>(info.st_size));
}

// The moved-from object is left with -1, so its destructor closes nothing.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_)
{
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept
{
    if (this != &other) {
        // The held descriptor is closed before taking over the other's, so assignment does not
        // leak one.
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::int64_t ReadOnlyFile::ReadAt(void* buffer, std::uint64_t size, std::uint64_t offset) const
{
    // An offset above INT64_MAX cannot become a signed off_t, so it reads nothing.
    constexpr std::uint64_t kLargestOffset = static_cast<std::uint64_t>(INT64_MAX);
    if (offset > kLargestOffset) {
        return 0;
    }
    char* out = static_cast<char*>(buffer);
    std::uint64_t done = 0;
    while (done < size) {
        // Each pread asks for at most 1 GiB, which keeps the count inside ssize_t. A 3 GiB request
        // takes at least three calls.
        std::uint64_t chunk = std::min<std::uint64_t>(size - done, 1u << 30);
        ssize_t got = ::pread(descriptor_, out + done, chunk, static_cast<off_t>(offset + done));
        if (got < 0) {
            // An interrupted call is retried at the same position. Any other error drops the count
            // already read and reports -1.
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // Zero bytes means end of file, so the short count read so far is returned.
        if (got == 0) {
            break;
        }
        done += static_cast<std::uint64_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

std::optional<WritableFile> WritableFile::Open(std::string_view windowsPath, Mode mode)
{
    std::optional<std::string> native = ResolvePathForCreate(windowsPath);
    if (!native) {
        return std::nullopt;
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    switch (mode) {
    case Mode::Truncate: flags |= O_TRUNC; break;
    case Mode::NewOnly: flags |= O_EXCL; break;
    case Mode::Append: flags |= O_APPEND; break;
    }
    // New files get mode 0644 before the process's umask applies.
    int descriptor = ::open(native->c_str(), flags, 0644);
    if (descriptor < 0) {
        return std::nullopt;
    }
    return WritableFile(descriptor);
}

WritableFile::WritableFile(WritableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept
{
    if (this != &other) {
        // The held file is closed first. A failed close is not reported here.
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

WritableFile::~WritableFile()
{
    Close();
}

bool WritableFile::Write(const void* data, std::uint64_t size)
{
    const char* in = static_cast<const char*>(data);
    std::uint64_t done = 0;
    while (done < size) {
        // Writes are split into 1 GiB pieces, as ReadAt splits reads.
        std::uint64_t chunk = std::min<std::uint64_t>(size - done, 1u << 30);
        ssize_t put = ::write(descriptor_, in + done, chunk);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A partial write continues from where the device stopped.
        done += static_cast<std::uint64_t>(put);
    }
    return true;
}

bool WritableFile::Close()
{
    if (descriptor_ < 0) {
        return true;
    }
    // The descriptor becomes -1 before close runs, so neither a second Close nor the destructor
    // closes it again, even when this close failed.
    int result = ::close(std::exchange(descriptor_, -1));
    return result == 0;
}

bool AppendToFile(std::string_view windowsPath, std::string_view bytes)
{
    std::optional<WritableFile> file = WritableFile::Open(windowsPath, WritableFile::Mode::Append);
    if (!file) {
        return false;
    }
    bool written = file->Write(bytes.data(), bytes.size());
    // Close runs even after a failed Write, so the descriptor is released either way. True needs
    // both steps to succeed.
    return file->Close() && written;
}

bool DeleteFileAt(std::string_view windowsPath)
{
    std::optional<std::string> native = ResolveExistingPath(windowsPath);
    struct stat info;
    // lstat does not follow links: a link to a folder is deleted as a link, while a real folder is
    // refused.
    if (!native || ::lstat(native->c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::unlink(native->c_str()) == 0;
}

bool MakeFolderAt(std::string_view windowsPath)
{
    // An existing entry decides the answer at once: true for a folder, false for a file.
    if (std::optional<FileInfo> existing = QueryFileInfo(windowsPath)) {
        return existing->isDirectory;
    }
    std::optional<std::string> native = ResolvePathForCreate(windowsPath);
    if (!native) {
        return false;
    }
    if (::mkdir(native->c_str(), 0755) == 0) {
        return true;
    }
    struct stat info;
    // EEXIST can mean the folder appeared between the check and mkdir. It still counts as made
    // when it is a folder.
    return errno == EEXIST && ::stat(native->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> MakeUniqueFolderIn(std::string_view parentWindowsPath, std::string_view prefix)
{
    std::optional<std::string> parent = ResolveExistingPath(parentWindowsPath);
    if (!parent) {
        return std::nullopt;
    }
    std::string pattern = *parent;
    if (pattern.empty() || pattern.back() != '/') {
        pattern += '/';
    }
    pattern.append(prefix);
    // mkdtemp replaces the six trailing X characters in place and creates the folder with mode
    // 0700, choosing a name that did not exist.
    pattern += "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> made = NativePathToWindows(pattern);
    // A folder whose path cannot be put into Windows form is removed again, so none outlives a
    // nullopt.
    if (!made) {
        ::rmdir(pattern.c_str());
    }
    return made;
}

bool DeleteFilesInFolder(std::string_view windowsPath)
{
    std::optional<std::string> native = ResolveExistingPath(windowsPath);
    if (!native) {
        return false;
    }
    // O_NOFOLLOW refuses a link given as the folder itself. fstatat and unlinkat then look up
    // entries through this descriptor rather than by path.
    const int folder = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder < 0) {
        return false;
    }
    // Once fdopendir succeeds, the stream owns the descriptor and closedir closes both. close is
    // called by hand only when fdopendir fails.
    DIR* directory = ::fdopendir(folder);
    if (directory == nullptr) {
        ::close(folder);
        return false;
    }
    bool allGone = true;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info;
        // An entry that cannot be inspected counts as left behind. Sub-folders are skipped without
        // affecting the result.
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            allGone = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            continue;
        }
        if (::unlinkat(folder, entry->d_name, 0) != 0) {
            allGone = false;
        }
    }
    ::closedir(directory);
    return allGone;
}

bool RemoveEmptyFolder(std::string_view windowsPath)
{
    std::optional<std::string> native = ResolveExistingPath(windowsPath);
    return native && ::rmdir(native->c_str()) == 0;
}

std::optional<std::uint64_t> FreeBytesAt(std::string_view windowsPath)
{
    std::optional<std::string> native = ResolveExistingPath(windowsPath);
    struct statvfs device;
    if (!native || ::statvfs(native->c_str(), &device) != 0) {
        return std::nullopt;
    }
    // f_bavail counts blocks free to unprivileged processes, measured in units of f_frsize.
    return static_cast<std::uint64_t>(device.f_bavail) * static_cast<std::uint64_t>(device.f_frsize);
}

std::optional<std::vector<DirectoryEntry>> FindFiles(std::string_view windowsPattern)
{
    std::optional<std::string> nativePattern = WindowsPathToNative(windowsPattern);
    if (!nativePattern || nativePattern->empty()) {
        return std::nullopt;
    }
    std::size_t slash = nativePattern->rfind('/');
    std::string folderPart = slash == std::string::npos ? "." : nativePattern->substr(0, slash + 1);
    std::string namePattern =
        slash == std::string::npos ? *nativePattern : nativePattern->substr(slash + 1);
    // A pattern ending in a slash names no file and gives nullopt.
    if (namePattern.empty()) {
        return std::nullopt;
    }
    // The folder part goes back to Windows form only to reuse the case-insensitive lookup.
    std::optional<std::string> folderWindows = NativePathToWindows(folderPart);
    std::optional<std::string> folder =
        folderWindows ? ResolveExistingPath(*folderWindows) : std::nullopt;
    if (!folder) {
        return std::nullopt;
    }
    DIR* dir = ::opendir(folder->c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    struct stat folderInfo;
    struct stat rootInfo;
    // The root is recognized by device and inode rather than by path text. Only there are "." and
    // ".." dropped.
    bool isRoot = ::stat(folder->c_str(), &folderInfo) == 0 && ::stat("/", &rootInfo) == 0 &&
                  folderInfo.st_dev == rootInfo.st_dev && folderInfo.st_ino == rootInfo.st_ino;
    std::vector<DirectoryEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if ((name == "." || name == "..") && isRoot) {
            continue;
        }
        if (!MatchesWildcard(namePattern, name)) {
            continue;
        }
        std::optional<std::string> sjisName = Utf8ToSjis(name);
        struct stat info;
        // stat follows links, so a link is listed with its target's information.
        std::string full = *folder + "/" + std::string(name);
        if (!sjisName || ::stat(full.c_str(), &info) != 0) {
            continue;  // not nameable in the program, or a dangling link
        }
        entries.push_back({std::move(*sjisName), ToFileInfo(info)});
    }
    ::closedir(dir);
    // std::string compares chars as unsigned bytes, so entries end up in Shift-JIS byte order
    // whatever order readdir gave them.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace platform
