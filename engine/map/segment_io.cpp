// The map segments' writer and reader.
#include "engine/map/segment_io.h"

#include <cstring>
#include <limits>
#include <span>

namespace {

// The longest texts the writers take: one below the length field's maximum, because the stored
// length counts the terminating zero; a 65534-byte text is stored with length 65535.
constexpr std::int64_t kLargestText16 = std::numeric_limits<std::uint16_t>::max() - 1;
constexpr std::int64_t kLargestText32 = std::numeric_limits<std::int32_t>::max() - 1;

}  // namespace

bool MapSegmentWriter::Text16(const std::string& text)
{
    // A text too long sets the buffer's overflow flag itself, so the failure shows in Overflow()
    // just as a full buffer does.
    if (static_cast<std::int64_t>(text.size()) > kLargestText16) {
        buffer_.SetOverflow();
        return false;
    }
    // Stored as length plus one, the text bytes, then a zero byte; && stops at the first write
    // that fails.
    return buffer_.WriteU16(static_cast<std::uint16_t>(text.size() + 1)) && buffer_.WriteText(text) &&
           buffer_.WriteU8(0);
}

bool MapSegmentWriter::Text32(const std::string& text)
{
    if (static_cast<std::int64_t>(text.size()) > kLargestText32) {
        buffer_.SetOverflow();
        return false;
    }
    return buffer_.WriteU32(static_cast<std::uint32_t>(text.size() + 1)) && buffer_.WriteText(text) &&
           buffer_.WriteU8(0);
}

bool MapSegmentWriter::Route(const MoveRoute& route)
{
    // WriteMoveRoute returns nothing, so success is read from the overflow flag; an overflow left
    // by any earlier write also makes this false.
    WriteMoveRoute(buffer_, route);
    return !buffer_.Overflow();
}

bool MapSegmentWriter::I32List(const std::vector<std::int32_t>& values)
{
    // Counts above the signed 32-bit maximum are refused, matching the reader's Count, which
    // rejects them.
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        buffer_.SetOverflow();
        return false;
    }
    if (!buffer_.WriteU32(static_cast<std::uint32_t>(values.size()))) {
        return false;
    }
    for (std::int32_t v : values) {
        if (!buffer_.WriteI32(v)) {
            return false;
        }
    }
    return true;
}

bool MapSegmentWriter::U8List(const std::vector<std::uint8_t>& values)
{
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        buffer_.SetOverflow();
        return false;
    }
    return buffer_.WriteU32(static_cast<std::uint32_t>(values.size())) && buffer_.WriteBytes(values);
}

bool MapSegmentReader::Text16(std::string& text)
{
    std::uint16_t length = 0;
    // CheckCount at one byte each refuses a length longer than the bytes left before the string is
    // sized, so a bogus length cannot allocate.
    if (!cursor_.ReadU16(length) || !cursor_.CheckCount(length, 1)) {
        return false;
    }
    std::string bytes(length, '\0');
    if (!cursor_.ReadBytes(bytes.data(), length)) {
        return false;
    }
    // Everything from the first zero on is dropped; a text with no zero is kept whole at `length`
    // bytes.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        bytes.resize(zero);
    }
    text = std::move(bytes);
    return true;
}

bool MapSegmentReader::Count(std::int32_t& count, std::int64_t minimumBytesEach)
{
    std::uint32_t stored = 0;
    if (!cursor_.ReadU32(stored)) {
        return false;
    }
    // A count of 2^31 or more cannot fit in any buffer we read.
    if (stored > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        !cursor_.CheckCount(static_cast<std::int64_t>(stored), minimumBytesEach)) {
        // A count that is too large or that the remaining bytes cannot hold marks the cursor
        // failed, not only this call.
        cursor_.MarkFailed();
        return false;
    }
    count = static_cast<std::int32_t>(stored);
    return true;
}

bool MapSegmentReader::I32List(std::vector<std::int32_t>& values)
{
    std::int32_t count = 0;
    // At least 4 bytes per value: a count of 10 needs 40 bytes left, or the list is refused before
    // it is sized.
    if (!Count(count, 4)) {
        return false;
    }
    // On a later short read the vector keeps its full size, zeros in the unread tail.
    values.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t& v : values) {
        if (!cursor_.ReadI32(v)) {
            return false;
        }
    }
    return true;
}

bool MapSegmentReader::U8List(std::vector<std::uint8_t>& values)
{
    std::int32_t count = 0;
    if (!Count(count, 1)) {
        return false;
    }
    values.assign(static_cast<std::size_t>(count), 0);
    // One ReadBytes call fills the whole list; a count of 0 asks for no bytes.
    return cursor_.ReadBytes(values.data(), count);
}
