// Files of the file system named by Windows-form Shift-JIS paths (see platform/paths): opening
// for reading, creating and appending, file information and folder listings. The library's
// file layer and log, and the engine's system services, build on these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the file system tells about one file or folder. Times are seconds since 1970 (UTC);
// Linux keeps no creation time everywhere, so it is the last-write time.
struct FileInfo {
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::int64_t creationTime = 0;
    std::int64_t lastWriteTime = 0;
};

// Information on an existing file or folder (names matched as ResolveExistingPath does).
std::optional<FileInfo> QueryFileInfo(std::string_view windowsPath);

// A file open for reading. Reads take an explicit offset and never move a shared position,
// so one file may be read from several threads at once (read-ahead threads do).
class ReadOnlyFile {
public:
    // Opens an existing file (not a folder); nullopt when it cannot be opened.
    static std::optional<ReadOnlyFile> Open(std::string_view windowsPath);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // The size when the file was opened.
    std::uint64_t Size() const { return size_; }

    // Reads up to `size` bytes at `offset`: the bytes read (fewer only at the end of the file,
    // 0 at or past it), or -1 on an error of the device.
    std::int64_t ReadAt(void* buffer, std::uint64_t size, std::uint64_t offset) const;

private:
    ReadOnlyFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// A file open for writing at its end.
class WritableFile {
public:
    enum class Mode {
        Truncate,  // create, or empty an existing file
        NewOnly,   // create; fail when the name exists
        Append,    // create when missing, write after the existing bytes
    };
    // The folders of the path must exist (matched ignoring ASCII case); the file name takes the
    // case of an existing entry. nullopt when the file cannot be opened so.
    static std::optional<WritableFile> Open(std::string_view windowsPath, Mode mode);

    WritableFile(WritableFile&& other) noexcept;
    WritableFile& operator=(WritableFile&& other) noexcept;
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;
    ~WritableFile();  // closes; use Close() to learn whether the last bytes reached the file

    // Writes every byte; false when the device refused some.
    bool Write(const void* data, std::uint64_t size);
    // Closes the file; false when it could not be closed cleanly.
    bool Close();

private:
    explicit WritableFile(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

// Appends bytes to a file, creating it when missing; false when any step fails.
bool AppendToFile(std::string_view windowsPath, std::string_view bytes);

// Deletes a file (not a folder); false when there was none or it could not be deleted.
bool DeleteFileAt(std::string_view windowsPath);

// Makes the folder `windowsPath` (its parent folders must exist, matched ignoring ASCII case).
// True when it is there afterwards, made now or before; false when it cannot be made or the name
// is taken by a file.
bool MakeFolderAt(std::string_view windowsPath);

// Makes a new folder of its own inside the existing folder `parentWindowsPath`, named `prefix`
// followed by six characters chosen so that the name was free; its path in Windows form, or
// nullopt when none can be made.
std::optional<std::string> MakeUniqueFolderIn(std::string_view parentWindowsPath, std::string_view prefix);

// Deletes every entry of the folder that is not a folder (files, links: a link itself, never
// what it points to); sub-folders are left. True when no such entry is left.
bool DeleteFilesInFolder(std::string_view windowsPath);

// Removes an empty folder; false when it is not there, not empty or cannot be removed.
bool RemoveEmptyFolder(std::string_view windowsPath);

// The bytes free to this process on the device that holds the existing file or folder
// `windowsPath`; nullopt when the device cannot be asked.
std::optional<std::uint64_t> FreeBytesAt(std::string_view windowsPath);

// One entry of a folder listing: its name in Shift-JIS and its information.
struct DirectoryEntry {
    std::string name;
    FileInfo info;
};

// The entries of a folder whose names match a wildcard pattern: "Z:\\dir\\*.ttf" lists "dir"
// (found ignoring ASCII case) and keeps the names that match "*.ttf" ("*" any run, "?" one
// character; ASCII case ignored; "*.*" matches every name). As a Windows listing does, "." and
// ".." are included for a folder other than the root when the pattern matches them. Entries
// come in byte order of their names; names that CP932 cannot hold are left out. nullopt when the
// folder does not exist or the pattern cannot be converted.
std::optional<std::vector<DirectoryEntry>> FindFiles(std::string_view windowsPattern);

}  // namespace platform
