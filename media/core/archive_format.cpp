// Archive layout: header, tables, names and key.
#include "media/core/archive_format.h"

#include <cstring>

#include "platform/text/sjis_text.h"

namespace {

// Little-endian: the bytes 0x34 0x12 give 0x1234. Every multi-byte field of the archive is read
// this way.
std::uint16_t ReadU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t ReadU64(const unsigned char* p)
{
    return static_cast<std::uint64_t>(ReadU32(p)) | static_cast<std::uint64_t>(ReadU32(p + 4)) << 32;
}

void WriteU16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void WriteU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kFileTimeEpochSeconds = 11644473600;
// A Windows file time counts 100 ns units, ten million to the second.
constexpr std::uint64_t kFileTimeUnitsPerSecond = 10000000;

}  // namespace

// The fields sit back to back at offsets 0, 2, 4, 8, 12, 16 and 20, and the last four-byte field
// ends at byte 24. Nothing is checked here; OpenArchiveOnDisk checks magic, version and offsets.
ArchiveHeader ParseArchiveHeader(const unsigned char (&bytes)[kArchiveHeaderBytes])
{
    ArchiveHeader header;
    header.magic = ReadU16(bytes);
    header.version = ReadU16(bytes + 2);
    header.tableSize = ReadU32(bytes + 4);
    header.dataOffset = ReadU32(bytes + 8);
    header.tableOffset = ReadU32(bytes + 12);
    header.fileTableOffset = ReadU32(bytes + 16);
    header.directoryTableOffset = ReadU32(bytes + 20);
    return header;
}

void WriteArchiveHeader(const ArchiveHeader& header, unsigned char (&bytes)[kArchiveHeaderBytes])
{
    WriteU16(bytes, header.magic);
    WriteU16(bytes + 2, header.version);
    WriteU32(bytes + 4, header.tableSize);
    WriteU32(bytes + 8, header.dataOffset);
    WriteU32(bytes + 12, header.tableOffset);
    WriteU32(bytes + 16, header.fileTableOffset);
    WriteU32(bytes + 20, header.directoryTableOffset);
}

// From version 2 each entry carries a four-byte packed size at entry offset 40, and ReadEntry
// reads it only when entries are 44 bytes.
std::uint64_t ArchiveEntryBytes(std::uint16_t version)
{
    return version >= 2 ? 44 : 40;
}

// Stored archives depend on every step of this derivation: changing it makes every archive
// packed so far unreadable (docs/archives.md describes it for packer users).
ArchiveKey BuildArchiveKey(const char* keyText)
{
    // Null and empty text both fall back to the built-in text, so the key never comes from nothing
    // and text.size() below is never zero.
    std::string text = keyText != nullptr ? std::string(keyText).substr(0, kArchiveKeyBytes) : std::string();
    if (text.empty()) {
        text = "Kelvarin";
    }
    // FNV-1a over the text seeds a linear congruential sequence; each key byte is a high byte
    // of the sequence XOR the text repeated.
    std::uint32_t state = 2166136261u;
    for (unsigned char c : text) {
        // 2166136261 and 16777619 are the 32-bit FNV offset basis and prime.
        state = (state ^ c) * 16777619u;
    }
    ArchiveKey key{};
    for (std::size_t i = 0; i < kArchiveKeyBytes; ++i) {
        // With the text "AB", key byte 0 mixes in 'A', byte 1 'B' and byte 2 'A' again, since the
        // text index wraps at its length.
        state = state * 1103515245u + 12345u;
        key[i] = static_cast<std::uint8_t>((state >> 16) ^ static_cast<unsigned char>(text[i % text.size()]));
    }
    return key;
}

ArchiveKey FallbackArchiveKey()
{
    // Zero bytes: an unscrambled archive opens whatever key text the program set.
    ArchiveKey key;
    key.fill(0x00);
    return key;
}

void XorArchiveData(void* data, std::uint64_t size, std::uint64_t fileOffset, const ArchiveKey& key)
{
    auto* bytes = static_cast<unsigned char*>(data);
    // The key position follows the byte's place in the file, not in the buffer, so a read may
    // start anywhere: for fileOffset 25 the first byte uses key[1] (25 mod 12), the byte at offset
    // 35 uses key[11] and the one at 36 uses key[0].
    std::uint64_t k = fileOffset % kArchiveKeyBytes;
    for (std::uint64_t i = 0; i < size; ++i) {
        bytes[i] ^= key[k];
        if (++k == kArchiveKeyBytes) {
            k = 0;
        }
    }
}

ArchiveNameKey NormalizeArchiveName(std::string_view element)
{
    ArchiveNameKey name;
    // Past the limit the unit count would exceed 65535, so units 0 is returned instead; ReadName
    // refuses units 0, so such an element never matches a stored name.
    if (element.size() > kArchiveNameLimit) {
        return name;
    }
    // Rounds up so at least one zero byte follows the name: "abc" (3 bytes) gives units 1 and 4
    // bytes, and "abcd" gives units 2 and 8 bytes.
    name.units = static_cast<std::uint16_t>((element.size() + 4) / 4);
    name.upper.assign(static_cast<std::size_t>(name.units) * 4, '\0');
    std::uint16_t check = 0;
    for (const platform::SjisChar character : platform::SjisChars(element)) {
        const std::size_t i = character.offset;
        unsigned char c = static_cast<unsigned char>(element[i]);
        if (character.IsDoubleByte()) {
            // The second byte of a pair is never a letter to fold (0x61-0x7A occur there).
            const unsigned char trail = static_cast<unsigned char>(element[i + 1]);
            name.upper[i] = static_cast<char>(c);
            name.upper[i + 1] = static_cast<char>(trail);
            check = static_cast<std::uint16_t>(check + c + trail);
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 'a' + 'A');
        }
        name.upper[i] = static_cast<char>(c);
        // The check is a 16-bit sum that wraps on overflow: "abc" becomes "ABC" with check 65 + 66
        // + 67 = 198.
        check = static_cast<std::uint16_t>(check + c);
    }
    name.check = check;
    return name;
}

bool ArchiveTables::Attach(const unsigned char* block, std::uint64_t size, const ArchiveHeader& header)
{
    // Only the table starts are checked here; each record read checks its own end against the
    // block.
    if (block == nullptr || header.fileTableOffset > size || header.directoryTableOffset > size) {
        return false;
    }
    block_ = block;
    size_ = size;
    fileTable_ = header.fileTableOffset;
    directoryTable_ = header.directoryTableOffset;
    entryBytes_ = ArchiveEntryBytes(header.version);
    return true;
}

bool ArchiveTables::ReadEntry(const ArchiveDirectory& directory, std::uint32_t index, ArchiveFileEntry* entry) const
{
    if (index >= directory.entryCount) {
        return false;
    }
    // The sum is computed in 64 bits, so its three 32-bit parts cannot wrap. The check below is
    // written as a subtraction so that at + entryBytes_ cannot overflow either.
    const std::uint64_t at = fileTable_ + directory.firstEntry + static_cast<std::uint64_t>(index) * entryBytes_;
    if (at > size_ || size_ - at < entryBytes_) {
        return false;
    }
    const unsigned char* p = block_ + at;
    entry->nameOffset = ReadU32(p);
    entry->attributes = ReadU32(p + 4);
    entry->creationTime = ReadU64(p + 8);
    entry->accessTime = ReadU64(p + 16);
    entry->writeTime = ReadU64(p + 24);
    entry->dataOffset = ReadU32(p + 32);
    entry->size = ReadU32(p + 36);
    // Older entries have no packed size and count as stored whole.
    entry->packedSize = entryBytes_ >= 44 ? ReadU32(p + 40) : kArchiveStoredMember;
    return true;
}

bool ArchiveTables::ReadDirectory(std::uint32_t offset, ArchiveDirectory* directory) const
{
    // Offsets are relative to the directory table; a directory's parent and a folder entry's
    // dataOffset both use this base.
    const std::uint64_t at = directoryTable_ + offset;
    if (at > size_ || size_ - at < kArchiveDirectoryBytes) {
        return false;
    }
    const unsigned char* p = block_ + at;
    directory->self = ReadU32(p);
    directory->parent = ReadU32(p + 4);
    directory->entryCount = ReadU32(p + 8);
    directory->firstEntry = ReadU32(p + 12);
    return true;
}

bool ArchiveTables::ReadName(std::uint32_t nameOffset, ArchiveStoredName* name) const
{
    const std::uint64_t at = nameOffset;
    if (at > size_ || size_ - at < 4) {
        return false;
    }
    const unsigned char* p = block_ + at;
    name->units = ReadU16(p);
    name->check = ReadU16(p + 2);
    // A record holds units and check, then the upper-case key of 4 x units bytes, then the name as
    // written in as many bytes again. So units 3 needs 4 + 24 bytes.
    const std::uint64_t copyBytes = static_cast<std::uint64_t>(name->units) * 4;
    if (name->units == 0 || (size_ - at - 4) / 2 < copyBytes) {
        return false;
    }
    const char* upper = reinterpret_cast<const char*>(p + 4);
    const char* written = upper + copyBytes;
    name->upper = std::string_view(upper, copyBytes);
    // The written name stops at its first zero, or at the end of its area if it fills it.
    name->written = std::string_view(written, strnlen(written, copyBytes));
    return true;
}

std::uint64_t UnixTimeToFileTime(std::int64_t unixSeconds)
{
    // Times before 1601 have no file time and give 0.
    if (unixSeconds < -kFileTimeEpochSeconds) {
        return 0;
    }
    // Unix time 0 gives 11644473600 x 10000000 = 116444736000000000.
    return static_cast<std::uint64_t>(unixSeconds + kFileTimeEpochSeconds) * kFileTimeUnitsPerSecond;
}

std::int64_t FileTimeToUnixTime(std::uint64_t fileTime)
{
    return static_cast<std::int64_t>(fileTime / kFileTimeUnitsPerSecond) - kFileTimeEpochSeconds;
}
