// The bounded save buffer.
#include "engine/base/save_buffer.h"

#include <utility>

void SaveBuffer::BeginWrite()
{
    // Starting a write clears both the bytes and any overflow left from an earlier write.
    written_.clear();
    overflow_ = false;
}

bool SaveBuffer::Room(std::int64_t count)
{
    // Once the buffer has overflowed, every later write fails until BeginWrite. A value that does
    // not fit whole writes none of its bytes: with 5119998 bytes written, a 4-byte write would
    // reach 5120002 and fails.
    if (overflow_ || static_cast<std::int64_t>(written_.size()) + count > kWriteCapacity) {
        overflow_ = true;
        return false;
    }
    return true;
}

bool SaveBuffer::WriteU8(std::uint8_t value)
{
    if (!Room(1)) {
        return false;
    }
    written_.push_back(value);
    return true;
}

bool SaveBuffer::WriteU16(std::uint16_t value)
{
    if (!Room(2)) {
        return false;
    }
    written_.push_back(static_cast<std::uint8_t>(value));
    written_.push_back(static_cast<std::uint8_t>(value >> 8));
    return true;
}

bool SaveBuffer::WriteI16(std::int16_t value)
{
    // Writing the signed value reuses the unsigned path and keeps its bit pattern, so -1 is
    // written as FF FF.
    return WriteU16(static_cast<std::uint16_t>(value));
}

bool SaveBuffer::WriteU32(std::uint32_t value)
{
    if (!Room(4)) {
        return false;
    }
    // The low byte goes first, as DataFileCursor reads it back.
    for (int shift = 0; shift < 32; shift += 8) {
        written_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return true;
}

bool SaveBuffer::WriteI32(std::int32_t value)
{
    return WriteU32(static_cast<std::uint32_t>(value));
}

bool SaveBuffer::WriteBytes(std::span<const std::uint8_t> bytes)
{
    if (!Room(static_cast<std::int64_t>(bytes.size()))) {
        return false;
    }
    written_.insert(written_.end(), bytes.begin(), bytes.end());
    return true;
}

bool SaveBuffer::WriteText(std::string_view text)
{
    return WriteBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SaveBuffer::BeginRead(std::span<const std::uint8_t> data, std::int64_t start)
{
    loaded_.assign(data.begin(), data.end());
    // The cursor only views `loaded_`, so it is rebuilt each time those bytes are replaced. A
    // fresh cursor also clears the failed flag of the last read.
    reader_ = DataFileCursor(loaded_, start);
    overflow_ = false;
}

void SaveBuffer::BeginRead(std::vector<std::uint8_t>&& data, std::int64_t start)
{
    loaded_ = std::move(data);
    reader_ = DataFileCursor(loaded_, start);
    overflow_ = false;
}

void SaveBuffer::RestartReadAt(std::int64_t position)
{
    // The cursor's constructor clamps `position` into the loaded bytes.
    reader_ = DataFileCursor(loaded_, position);
    overflow_ = false;
}
