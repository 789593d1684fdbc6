// The buffer through which every segment of a saved game is written and read: writes are
// bounded by the save size, every read tests what remains, and any failure sets the overflow
// (load-error) flag that makes the save reader refuse the slot. Used by the save segments.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/data_file_cursor.h"

class SaveBuffer {
public:
    // The largest save body the writer produces; a state that does not fit fails to save.
    static constexpr std::int64_t kWriteCapacity = 5120000;

    // Starts writing an empty body.
    void BeginWrite();
    // Each write appends little-endian bytes; past the capacity it writes nothing, sets the
    // overflow flag and returns false.
    bool WriteU8(std::uint8_t value);
    bool WriteI16(std::int16_t value);
    bool WriteU16(std::uint16_t value);
    bool WriteI32(std::int32_t value);
    bool WriteU32(std::uint32_t value);
    bool WriteBytes(std::span<const std::uint8_t> bytes);
    bool WriteText(std::string_view text);
    const std::vector<std::uint8_t>& Written() const { return written_; }
    // The written bytes for a change in place (the save writer wraps its file where it lies).
    std::span<std::uint8_t> WrittenForChange() { return written_; }

    // Starts reading `data` (copied) at `start`.
    void BeginRead(std::span<const std::uint8_t> data, std::int64_t start = 0);
    // The same, taking the bytes over without a copy.
    void BeginRead(std::vector<std::uint8_t>&& data, std::int64_t start = 0);
    // Reads the same bytes again from `position`, the overflow flag cleared.
    void RestartReadAt(std::int64_t position);
    // The bytes being read (the check of a save's check byte runs over them).
    std::span<std::uint8_t> Loaded() { return loaded_; }
    // The bounded reader over the loaded data; a failed read sets the overflow flag.
    DataFileCursor& Reader() { return reader_; }

    bool Overflow() const { return overflow_ || reader_.Failed(); }
    // Marks the load or save as failed (a segment found its data unusable).
    void SetOverflow() { overflow_ = true; }

    // Set while the changeable-database segment is written or read.
    bool databaseToSave = false;

private:
    bool Room(std::int64_t count);

    std::vector<std::uint8_t> written_;
    std::vector<std::uint8_t> loaded_;
    DataFileCursor reader_;
    bool overflow_ = false;
};
