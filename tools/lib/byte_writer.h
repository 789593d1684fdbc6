// Builds the little-endian bodies of engine files (databases, common events, maps, saves) for
// the writers of the toolkit: tests, fuzz seeds and the demo game.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace toolkit {

class ByteWriter {
public:
    ByteWriter& U8(std::uint8_t value);
    ByteWriter& I16(std::int16_t value);
    ByteWriter& U16(std::uint16_t value);
    ByteWriter& I32(std::int32_t value);
    ByteWriter& U32(std::uint32_t value);
    ByteWriter& Bytes(std::span<const std::uint8_t> bytes);
    // A string as the engine stores it: a 32-bit (or 16-bit) length that counts the terminating
    // zero byte, then the bytes and the zero.
    ByteWriter& String32(std::string_view text);
    ByteWriter& String16(std::string_view text);

    const std::vector<std::uint8_t>& Data() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }
    std::size_t Size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace toolkit
