// The bounded data-file reader.
#include "engine/base/data_file_cursor.h"

#include <algorithm>
#include <cstring>

// The start is clamped into the buffer, so a start of -5 becomes 0 and a start of 100 on a 10-byte
// buffer becomes 10, leaving nothing to read.
DataFileCursor::DataFileCursor(std::span<const std::uint8_t> bytes, std::int64_t start)
    : bytes_(bytes),
      position_(std::clamp<std::int64_t>(start, 0, static_cast<std::int64_t>(bytes.size())))
{
}

bool DataFileCursor::Take(std::int64_t count, const std::uint8_t*& where)
{
    // Every read goes through this one check. A read fails once the cursor has failed, or when the
    // count is negative or larger than what remains. A failure leaves `position_` and `where` as
    // they were.
    if (failed_ || count < 0 || count > Remaining()) {
        failed_ = true;
        return false;
    }
    where = bytes_.data() + position_;
    position_ += count;
    return true;
}

bool DataFileCursor::ReadBytes(void* out, std::int64_t count)
{
    const std::uint8_t* where = nullptr;
    if (!Take(count, where)) {
        return false;
    }
    // A zero count copies nothing, so `out` is not touched.
    if (count > 0) {
        std::memcpy(out, where, static_cast<std::size_t>(count));
    }
    return true;
}

bool DataFileCursor::Skip(std::int64_t count)
{
    const std::uint8_t* where = nullptr;
    return Take(count, where);
}

bool DataFileCursor::ReadU8(std::uint8_t& out)
{
    const std::uint8_t* p = nullptr;
    if (!Take(1, p)) {
        return false;
    }
    out = p[0];
    return true;
}

bool DataFileCursor::ReadU16(std::uint16_t& out)
{
    const std::uint8_t* p = nullptr;
    if (!Take(2, p)) {
        return false;
    }
    // The first byte is the low one, so the bytes 0x34 0x12 read as 0x1234.
    out = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool DataFileCursor::ReadI16(std::int16_t& out)
{
    std::uint16_t value = 0;
    if (!ReadU16(value)) {
        return false;
    }
    // The cast keeps the bit pattern, so 0xFFFF reads as -1.
    out = static_cast<std::int16_t>(value);
    return true;
}

bool DataFileCursor::ReadU32(std::uint32_t& out)
{
    const std::uint8_t* p = nullptr;
    if (!Take(4, p)) {
        return false;
    }
    out = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return true;
}

bool DataFileCursor::ReadI32(std::int32_t& out)
{
    std::uint32_t value = 0;
    if (!ReadU32(value)) {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

bool DataFileCursor::ReadString(std::int64_t length, std::string& out)
{
    const std::uint8_t* p = nullptr;
    if (!Take(length, p)) {
        return false;
    }
    // The whole length is consumed, but the text stops at the first zero byte found within it. For
    // example, the five bytes A, B, 0, C, D give "AB" and move the position on by 5.
    const void* zero = length > 0 ? std::memchr(p, 0, static_cast<std::size_t>(length)) : nullptr;
    std::size_t textLength = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p)
                                  : static_cast<std::size_t>(length);
    out.assign(reinterpret_cast<const char*>(p), textLength);
    return true;
}

bool DataFileCursor::ReadString32(std::string& out)
{
    // The position is saved before the length is read, so a length whose bytes are missing puts
    // the cursor back before its prefix. The failed flag set by Take stays set.
    std::int64_t start = position_;
    std::int32_t length = 0;
    if (!ReadI32(length)) {
        return false;
    }
    if (!ReadString(length, out)) {
        position_ = start;  // a failed read consumes nothing
        return false;
    }
    return true;
}

bool DataFileCursor::ReadString16(std::string& out)
{
    std::int64_t start = position_;
    std::int16_t length = 0;
    if (!ReadI16(length)) {
        return false;
    }
    // A 16-bit length of 0x8000 or more reads as negative, and Take refuses it.
    if (!ReadString(length, out)) {
        position_ = start;
        return false;
    }
    return true;
}

bool DataFileCursor::CheckCount(std::int64_t count, std::int64_t minimumBytesEach)
{
    if (failed_ || count < 0) {
        failed_ = true;
        return false;
    }
    // Both factors are below 2^31 in every caller, so the product fits in 64 bits.
    if (minimumBytesEach > 0 && count > Remaining() / minimumBytesEach) {
        failed_ = true;
        return false;
    }
    return true;
}

bool ReadByteList(DataFileCursor& cursor, std::vector<std::uint8_t>& bytes)
{
    std::uint32_t count = 0;
    // Each byte needs one byte of input, so this check keeps the vector from being sized past what
    // the buffer can hold.
    if (!cursor.ReadU32(count) || !cursor.CheckCount(count, 1)) {
        return false;
    }
    bytes.assign(count, 0);
    return cursor.ReadBytes(bytes.data(), count);
}
