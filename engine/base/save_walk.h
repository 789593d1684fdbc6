// One walk over a save segment's fields for both directions. A segment writes its fields once,
// as a function template over an Io: SegmentWriter appends them to the save buffer, SegmentReader
// reads them back at the buffer's read cursor, so saving and loading cannot drift apart. The
// interpreter and variables segments are written this way, and so is every segment added later:
//
//   template <typename Io, typename T>   // T is const for the writer
//   bool WalkThing(Io& io, T& t) { return io.I32(t.x) && io.Count32(t.list, 4) && ...; }
//   bool SaveThing(const Thing& t, SaveBuffer& b)
//   {
//       return WriteSegment(b, [&](SegmentWriter& io) { return WalkThing(io, t); });
//   }
//   bool LoadThing(Thing& t, SaveBuffer& b)
//   {
//       return ReadSegment(b, [&](SegmentReader& io) { return WalkThing(io, t); });
//   }
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/data_file_cursor.h"
#include "engine/base/save_buffer.h"

// A text field: a signed 16-bit length that counts the terminating zero, so at most 32766
// bytes of text.
inline constexpr std::size_t kLongestSegmentText = 32766;

// `text` when it fits a text field, else its longest start of whole Shift-JIS characters that
// does (logged): a downloaded text can be longer, and one such text must not fail every later
// save.
std::string_view SavableSegmentText(const std::string& text);

// Appends each field little-endian. A field that cannot be written readably (a count or text
// too long for its length field, a full buffer) gives false.
class SegmentWriter {
public:
    explicit SegmentWriter(SaveBuffer& buffer) : buffer_(buffer) {}
    bool U8(const std::uint8_t& v) { return buffer_.WriteU8(v); }
    bool I16(const std::int16_t& v) { return buffer_.WriteI16(v); }
    bool U16(const std::uint16_t& v) { return buffer_.WriteU16(v); }
    bool I32(const std::int32_t& v) { return buffer_.WriteI32(v); }
    bool U32(const std::uint32_t& v) { return buffer_.WriteU32(v); }
    bool F32(const float& v) { return buffer_.WriteU32(std::bit_cast<std::uint32_t>(v)); }
    // Only the low byte of the value is stored.
    bool LowByte(const std::int32_t& v) { return buffer_.WriteU8(static_cast<std::uint8_t>(v & 0xFF)); }
    // A list's length as a 32-bit count (or an 8-bit one, at most 255). `minimumBytesEach` is
    // the reader's bound on what each item takes.
    template <typename List>
    bool Count32(const List& list, std::int64_t /*minimumBytesEach*/)
    {
        return list.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
               buffer_.WriteI32(static_cast<std::int32_t>(list.size()));
    }
    template <typename List>
    bool Count8(const List& list, std::int64_t /*minimumBytesEach*/)
    {
        return list.size() <= 255 && buffer_.WriteU8(static_cast<std::uint8_t>(list.size()));
    }
    // Every number of a list, after its count.
    template <typename List>
    bool I32s(const List& list)
    {
        for (const std::int32_t& value : list) {
            if (!I32(value)) {
                return false;
            }
        }
        return true;
    }
    // A longer text is saved cut to its longest whole-character start (see SavableSegmentText).
    bool Text16(const std::string& text)
    {
        const std::string_view saved = SavableSegmentText(text);
        return buffer_.WriteI16(static_cast<std::int16_t>(saved.size() + 1)) && buffer_.WriteText(saved) &&
               buffer_.WriteU8(0);
    }
    // A text with a 32-bit length that counts the terminating zero; the reader refuses one of
    // more than `longestBytes` bytes.
    bool Text32(const std::string& text, std::size_t longestBytes)
    {
        return text.size() <= longestBytes && buffer_.WriteU32(static_cast<std::uint32_t>(text.size() + 1)) &&
               buffer_.WriteText(text) && buffer_.WriteU8(0);
    }
    // A byte list as a 32-bit count and the bytes.
    template <typename List>
    bool Bytes32(const List& bytes)
    {
        return bytes.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
               buffer_.WriteU32(static_cast<std::uint32_t>(bytes.size())) && buffer_.WriteBytes(bytes);
    }
    // The buffer, for records that have a save form of their own (move routes).
    SaveBuffer& Buffer() { return buffer_; }

private:
    SaveBuffer& buffer_;
};

// Reads each field, testing what remains first; a short read marks the buffer's reader failed,
// which is the buffer's overflow flag. A count is checked against the bytes left (each item
// takes at least `minimumBytesEach`) before its list is sized, so no count from a file makes a
// large allocation.
class SegmentReader {
public:
    explicit SegmentReader(SaveBuffer& buffer) : buffer_(buffer), cursor_(buffer.Reader()) {}
    bool U8(std::uint8_t& v) { return cursor_.ReadU8(v); }
    bool I16(std::int16_t& v) { return cursor_.ReadI16(v); }
    bool U16(std::uint16_t& v) { return cursor_.ReadU16(v); }
    bool I32(std::int32_t& v) { return cursor_.ReadI32(v); }
    bool U32(std::uint32_t& v) { return cursor_.ReadU32(v); }
    bool F32(float& v)
    {
        std::uint32_t bits = 0;
        if (!cursor_.ReadU32(bits)) {
            return false;
        }
        v = std::bit_cast<float>(bits);
        return true;
    }
    // Only the low byte is stored; the rest of the value stays.
    bool LowByte(std::int32_t& v)
    {
        std::uint8_t low = 0;
        if (!cursor_.ReadU8(low)) {
            return false;
        }
        v = static_cast<std::int32_t>((static_cast<std::uint32_t>(v) & ~0xFFu) | low);
        return true;
    }
    template <typename List>
    bool Count32(List& list, std::int64_t minimumBytesEach)
    {
        std::int32_t count = 0;
        if (!cursor_.ReadI32(count) || !cursor_.CheckCount(count, minimumBytesEach)) {
            return false;
        }
        list.resize(static_cast<std::size_t>(count));
        return true;
    }
    template <typename List>
    bool Count8(List& list, std::int64_t minimumBytesEach)
    {
        std::uint8_t count = 0;
        if (!cursor_.ReadU8(count) || !cursor_.CheckCount(count, minimumBytesEach)) {
            return false;
        }
        list.resize(count);
        return true;
    }
    template <typename List>
    bool I32s(List& list)
    {
        for (std::int32_t& value : list) {
            if (!I32(value)) {
                return false;
            }
        }
        return true;
    }
    bool Text16(std::string& text) { return cursor_.ReadString16(text); }
    bool Text32(std::string& text, std::size_t longestBytes)
    {
        std::uint32_t length = 0;
        if (!cursor_.ReadU32(length)) {
            return false;
        }
        if (length > longestBytes + 1) {
            cursor_.MarkFailed();
            return false;
        }
        std::string bytes(length, '\0');
        if (!cursor_.ReadBytes(bytes.data(), length)) {
            return false;
        }
        text.assign(bytes.c_str());
        return true;
    }
    template <typename List>
    bool Bytes32(List& bytes)
    {
        std::uint32_t count = 0;
        if (!cursor_.ReadU32(count) || !cursor_.CheckCount(count, 1)) {
            return false;
        }
        bytes.resize(count);
        return cursor_.ReadBytes(bytes.data(), count);
    }
    SaveBuffer& Buffer() { return buffer_; }

private:
    SaveBuffer& buffer_;
    DataFileCursor& cursor_;
};

// Runs `walk` (a callable taking an Io&) over a writer of `buffer`; false, with the buffer's
// overflow flag set, when a field could not be written.
template <typename Walk>
bool WriteSegment(SaveBuffer& buffer, Walk&& walk)
{
    SegmentWriter writer(buffer);
    if (!walk(writer)) {
        buffer.SetOverflow();
        return false;
    }
    return true;
}

// Runs `walk` over a reader at the buffer's read cursor; false, with the overflow flag set, when
// the data ends early or holds a count the rest cannot hold. The fields read so far keep what
// was read.
template <typename Walk>
bool ReadSegment(SaveBuffer& buffer, Walk&& walk)
{
    SegmentReader reader(buffer);
    if (!walk(reader)) {
        buffer.SetOverflow();
        return false;
    }
    return true;
}
