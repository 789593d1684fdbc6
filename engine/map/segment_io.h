// The two directions of a save segment's walk for the map's segments: one walk over the fields
// is run with the writer to save and with the reader to load, so the two cannot drift. Each
// read tests what remains first and every count is checked against the bytes left before
// anything is sized; a short read marks the buffer's reader failed (its overflow flag).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/event_command_io.h"
#include "engine/data/event_script.h"

class MapSegmentWriter {
public:
    explicit MapSegmentWriter(SaveBuffer& buffer) : buffer_(buffer) {}
    bool U8(const std::uint8_t& v) { return buffer_.WriteU8(v); }
    bool I16(const std::int16_t& v) { return buffer_.WriteI16(v); }
    bool U16(const std::uint16_t& v) { return buffer_.WriteU16(v); }
    bool I32(const std::int32_t& v) { return buffer_.WriteI32(v); }
    // A text with a 16-bit or 32-bit length that counts the terminating zero.
    bool Text16(const std::string& text);
    bool Text32(const std::string& text);
    bool Route(const MoveRoute& route);
    // A 32-bit count and that many values.
    bool I32List(const std::vector<std::int32_t>& values);
    bool U8List(const std::vector<std::uint8_t>& values);

private:
    SaveBuffer& buffer_;
};

class MapSegmentReader {
public:
    explicit MapSegmentReader(SaveBuffer& buffer) : cursor_(buffer.Reader()) {}
    bool U8(std::uint8_t& v) { return cursor_.ReadU8(v); }
    bool I16(std::int16_t& v) { return cursor_.ReadI16(v); }
    bool U16(std::uint16_t& v) { return cursor_.ReadU16(v); }
    bool I32(std::int32_t& v) { return cursor_.ReadI32(v); }
    // The text up to its first zero byte; a length past the data fails.
    bool Text16(std::string& text);
    bool Text32(std::string& text) { return cursor_.ReadString32(text); }
    bool Route(MoveRoute& route) { return ReadMoveRoute(cursor_, route); }
    bool I32List(std::vector<std::int32_t>& values);
    bool U8List(std::vector<std::uint8_t>& values);
    // A 32-bit count of items of at least `minimumBytesEach` bytes that fit in what remains.
    bool Count(std::int32_t& count, std::int64_t minimumBytesEach);

    DataFileCursor& Cursor() { return cursor_; }

private:
    DataFileCursor& cursor_;
};
