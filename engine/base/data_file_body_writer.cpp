// The growing, bounded body writer.
#include "engine/base/data_file_body_writer.h"

bool DataFileBodyWriter::Reserve(std::int64_t count)
{
    // Compared as count > limit_ − Size() rather than Size() + count > limit_ so a huge count
    // cannot overflow; with limit 10 and size 8, Reserve(3) fails, and once failed every later
    // call fails.
    if (failed_ || count < 0 || count > limit_ - Size()) {
        failed_ = true;
        return false;
    }
    return true;
}

void DataFileBodyWriter::U8(std::uint8_t value)
{
    if (Reserve(1)) {
        bytes_.push_back(value);
    }
}

void DataFileBodyWriter::U32(std::uint32_t value)
{
    if (Reserve(4)) {
        // Low byte first: 0x11223344 is written 44 33 22 11.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
}

void DataFileBodyWriter::I32(std::int32_t value)
{
    U32(static_cast<std::uint32_t>(value));
}

void DataFileBodyWriter::Bytes(std::span<const std::uint8_t> bytes)
{
    if (Reserve(static_cast<std::int64_t>(bytes.size()))) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
}

void DataFileBodyWriter::String32(std::string_view text)
{
    // Readers take the length as signed: a text must leave room for the zero below 2^31.
    if (text.size() >= 0x7FFFFFFFu) {
        failed_ = true;
        return;
    }
    // Room for the length, text and zero is reserved at once, so a length is never written without
    // its text; "ab" becomes 03 00 00 00 'a' 'b' 00.
    if (Reserve(4 + static_cast<std::int64_t>(text.size()) + 1)) {
        U32(static_cast<std::uint32_t>(text.size() + 1));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
    }
}

void DataFileBodyWriter::Count8(std::size_t count)
{
    if (count > 0xFF) {
        failed_ = true;
        return;
    }
    U8(static_cast<std::uint8_t>(count));
}
