// The archive file's layout: the 24-byte header, the table block (name table, file-entry table,
// directory table), name normalisation, and the 12-byte key every byte is scrambled with by
// XOR at its file offset. The archive reader reads through these; the packer (tools/lib)
// writes through them. Table contents come from archive files: every access is bounded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint64_t kArchiveHeaderBytes = 24;
inline constexpr std::uint16_t kArchiveMagic = 0x5651;  // "QV" read little-endian
inline constexpr std::uint16_t kArchiveVersionLimit = 4;  // versions below it are read
inline constexpr std::uint16_t kArchiveCurrentVersion = 2;
inline constexpr std::uint64_t kArchiveDirectoryBytes = 16;
inline constexpr std::uint32_t kArchiveFolderAttribute = 0x10;
inline constexpr std::uint32_t kArchiveStoredMember = 0xFFFFFFFFu;
inline constexpr std::uint32_t kArchiveNoParent = 0xFFFFFFFFu;
inline constexpr std::uint64_t kArchiveKeyBytes = 12;

using ArchiveKey = std::array<std::uint8_t, kArchiveKeyBytes>;

struct ArchiveHeader {
    std::uint16_t magic = 0;
    std::uint16_t version = 0;
    std::uint32_t tableSize = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t tableOffset = 0;
    std::uint32_t fileTableOffset = 0;       // inside the table block
    std::uint32_t directoryTableOffset = 0;  // inside the table block
};

ArchiveHeader ParseArchiveHeader(const unsigned char (&bytes)[kArchiveHeaderBytes]);
void WriteArchiveHeader(const ArchiveHeader& header, unsigned char (&bytes)[kArchiveHeaderBytes]);

// 40 bytes for versions 0 and 1; 44 from version 2, which adds the packed size.
std::uint64_t ArchiveEntryBytes(std::uint16_t version);

// The working key from the key text (at most its first 12 bytes count; null or empty is the
// key of an archive packed without a key text), and the fallback key tried when the header
// does not read under it.
ArchiveKey BuildArchiveKey(const char* keyText);
ArchiveKey FallbackArchiveKey();

// Scrambles or unscrambles (the same operation) `size` bytes that sit at `fileOffset` in the
// archive file.
void XorArchiveData(void* data, std::uint64_t size, std::uint64_t fileOffset, const ArchiveKey& key);

// One path element as the tables store it: ASCII letters upper-cased (double-byte characters
// kept whole), zero-padded to 4 x units bytes with at least one zero, and the 16-bit sum of the
// upper-case bytes. A name longer than kArchiveNameLimit cannot be stored (its unit count would
// pass 16 bits): it gets units 0 and no bytes, which no stored name has.
inline constexpr std::size_t kArchiveNameLimit = 65535 * 4 - 4;
struct ArchiveNameKey {
    std::uint16_t units = 0;
    std::uint16_t check = 0;
    std::string upper;  // 4 x units bytes
};
ArchiveNameKey NormalizeArchiveName(std::string_view element);

struct ArchiveFileEntry {
    std::uint32_t nameOffset = 0;
    std::uint32_t attributes = 0;
    std::uint64_t creationTime = 0;  // Windows file times
    std::uint64_t accessTime = 0;
    std::uint64_t writeTime = 0;
    std::uint32_t dataOffset = 0;  // a folder: its directory record's offset
    std::uint32_t size = 0;
    std::uint32_t packedSize = kArchiveStoredMember;

    bool IsFolder() const { return (attributes & kArchiveFolderAttribute) != 0; }
};

struct ArchiveDirectory {
    std::uint32_t self = 0;  // not used by the reader
    std::uint32_t parent = kArchiveNoParent;
    std::uint32_t entryCount = 0;
    std::uint32_t firstEntry = 0;
};

// A name record as stored: the key part and the name as written (up to its first zero).
struct ArchiveStoredName {
    std::uint16_t units = 0;
    std::uint16_t check = 0;
    std::string_view upper;    // 4 x units bytes
    std::string_view written;  // without padding
};

// The decoded table block of one archive; every read checks its offsets against the block.
class ArchiveTables {
public:
    ArchiveTables() = default;
    // Refuses a block whose table offsets lie outside it.
    bool Attach(const unsigned char* block, std::uint64_t size, const ArchiveHeader& header);

    // Entry number `index` of the folder `directory`; false when outside the block.
    bool ReadEntry(const ArchiveDirectory& directory, std::uint32_t index, ArchiveFileEntry* entry) const;
    // The directory record at `offset` in the directory table (0 is the root).
    bool ReadDirectory(std::uint32_t offset, ArchiveDirectory* directory) const;
    bool ReadName(std::uint32_t nameOffset, ArchiveStoredName* name) const;

private:
    const unsigned char* block_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t fileTable_ = 0;
    std::uint64_t directoryTable_ = 0;
    std::uint64_t entryBytes_ = 44;
};

// Windows file time (100 ns since 1601) from and to seconds since 1970; out-of-range file
// times give 0.
std::uint64_t UnixTimeToFileTime(std::int64_t unixSeconds);
std::int64_t FileTimeToUnixTime(std::uint64_t fileTime);
