// The bounded reader through which every engine data file and save segment is parsed: values
// are copied out little-endian in file order, and every read first checks the bytes that remain.
// Used by the database, common-event, tile-set and map loaders and by the save segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DataFileCursor {
public:
    DataFileCursor() = default;
    // Reads `bytes` (not owned: it must outlive the cursor) starting at offset `start`.
    explicit DataFileCursor(std::span<const std::uint8_t> bytes, std::int64_t start = 0);

    // The offset of the next byte to read, the bytes left behind it, and the buffer's length.
    std::int64_t Position() const { return position_; }
    std::int64_t Remaining() const { return static_cast<std::int64_t>(bytes_.size()) - position_; }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

    // Set by the first read that would pass the end (or by MarkFailed); it stays set, and every
    // later read fails too, so a parser may test it once at the end of a segment.
    bool Failed() const { return failed_; }
    void MarkFailed() { failed_ = true; }

    // Each read leaves its output untouched and returns false when the bytes are not there.
    bool ReadBytes(void* out, std::int64_t count);
    bool Skip(std::int64_t count);
    bool ReadU8(std::uint8_t& out);
    bool ReadU16(std::uint16_t& out);
    bool ReadI16(std::int16_t& out);
    bool ReadU32(std::uint32_t& out);
    bool ReadI32(std::int32_t& out);
    // A string stored as a 32-bit (or 16-bit, read as signed) length and that many bytes; the
    // value is the text up to the first zero byte. A negative length is a failure.
    bool ReadString32(std::string& out);
    bool ReadString16(std::string& out);

    // Tests a count read from the file before anything is sized by it: fails (and marks the
    // cursor failed) when the count is negative or when `count` items of at least
    // `minimumBytesEach` bytes cannot fit in what remains.
    bool CheckCount(std::int64_t count, std::int64_t minimumBytesEach);

private:
    bool Take(std::int64_t count, const std::uint8_t*& where);
    bool ReadString(std::int64_t length, std::string& out);

    std::span<const std::uint8_t> bytes_;
    std::int64_t position_ = 0;
    bool failed_ = false;
};

// A byte list stored as a 32-bit count and that many bytes (the map and tile-set files).
bool ReadByteList(DataFileCursor& cursor, std::vector<std::uint8_t>& bytes);
