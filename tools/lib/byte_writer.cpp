// Little-endian body building.
#include "tools/lib/byte_writer.h"

namespace toolkit {

// Every method returns the writer, so calls chain, as in out.U8(m).I32(n).
ByteWriter& ByteWriter::U8(std::uint8_t value)
{
    bytes_.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::U16(std::uint16_t value)
{
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

ByteWriter& ByteWriter::I16(std::int16_t value)
{
    return U16(static_cast<std::uint16_t>(value));
}

// Low byte first: 0x01020304 is written as 04 03 02 01.
ByteWriter& ByteWriter::U32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return *this;
}

ByteWriter& ByteWriter::I32(std::int32_t value)
{
    return U32(static_cast<std::uint32_t>(value));
}

ByteWriter& ByteWriter::Bytes(std::span<const std::uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// "abc" becomes 04 00 00 00 61 62 63 00: the length 4 includes the zero byte.
ByteWriter& ByteWriter::String32(std::string_view text)
{
    U32(static_cast<std::uint32_t>(text.size() + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return U8(0);
}

// Same layout as String32, with a 2-byte length: "abc" becomes 04 00 61 62 63 00.
ByteWriter& ByteWriter::String16(std::string_view text)
{
    U16(static_cast<std::uint16_t>(text.size() + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return U8(0);
}

}  // namespace toolkit
