// Builds the little-endian body of an engine data file in memory, growing as needed up to a
// bound, so the engine's own writers (maps, and the records saves share with them) never write
// past a buffer. A value the layout cannot hold marks the writer failed instead of being cut.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class DataFileBodyWriter {
public:
    // The largest body a writer builds; the data-file reader refuses larger files anyway.
    static constexpr std::int64_t kDefaultLimit = 256LL * 1024 * 1024;

    explicit DataFileBodyWriter(std::int64_t limit = kDefaultLimit) : limit_(limit) {}

    // Set by the first write that would pass the limit or that the layout cannot hold (or by
    // MarkFailed); it stays set and later writes do nothing, so a writer tests it once at the end.
    bool Failed() const { return failed_; }
    void MarkFailed() { failed_ = true; }

    void U8(std::uint8_t value);
    void I32(std::int32_t value);
    void U32(std::uint32_t value);
    void Bytes(std::span<const std::uint8_t> bytes);
    // A string as engine files store it: a 32-bit length counting the terminating zero, the
    // text's bytes and the zero.
    void String32(std::string_view text);
    // A count stored in one byte; a larger count marks the writer failed.
    void Count8(std::size_t count);

    const std::vector<std::uint8_t>& Data() const { return bytes_; }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

private:
    bool Reserve(std::int64_t count);

    std::vector<std::uint8_t> bytes_;
    std::int64_t limit_;
    bool failed_ = false;
};
