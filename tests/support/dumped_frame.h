// Frames the built program wrote with KELVARIN_DUMP_FRAMES (BMP files of the presented pixels,
// byte for byte), read back for the tests of the built program: the pixels top-down as the
// display presented them, a pixel's colour, and the comparison of two frames or two regions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct DumpedFrame {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;  // 2 or 4
    bool rgb555 = false;    // a 16-bit frame in 5:5:5 (else 5:6:5)
    std::vector<std::uint8_t> pixels;  // rows top-down, width * bytesPerPixel bytes each

    // Pixel (x, y) as 0x00RRGGBB (16-bit channels widened by repeating their high bits);
    // 0xFFFFFFFF outside the frame.
    std::uint32_t Rgb(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0xFFFFFFFFu;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, pixels.data() + (static_cast<std::size_t>(y) * width + x) * bytesPerPixel,
                    static_cast<std::size_t>(bytesPerPixel));
        if (bytesPerPixel == 4) {
            return value & 0xFFFFFFu;
        }
        const std::uint32_t r5 = rgb555 ? (value >> 10) & 0x1F : (value >> 11) & 0x1F;
        const std::uint32_t g = rgb555 ? ((value >> 5) & 0x1F) << 3 | ((value >> 7) & 0x7) : ((value >> 5) & 0x3F) << 2 | ((value >> 9) & 0x3);
        const std::uint32_t b5 = value & 0x1F;
        return (r5 << 3 | r5 >> 2) << 16 | g << 8 | (b5 << 3 | b5 >> 2);
    }
};

namespace dumped_frame_detail {
inline std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}
}  // namespace dumped_frame_detail

// The frame of a dump file's bytes, or nothing when they are not a frame the dump writes.
inline std::optional<DumpedFrame> ParseDumpedFrame(const std::vector<std::uint8_t>& b)
{
    using dumped_frame_detail::Le;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le(b, 14, 4) != 40) {
        return std::nullopt;
    }
    DumpedFrame frame;
    const std::int32_t width = static_cast<std::int32_t>(Le(b, 18, 4));
    const std::int32_t height = static_cast<std::int32_t>(Le(b, 22, 4));
    const std::uint32_t bits = Le(b, 28, 2);
    const std::uint32_t compression = Le(b, 30, 4);
    const std::uint32_t offset = Le(b, 10, 4);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || (bits != 16 && bits != 32)) {
        return std::nullopt;
    }
    frame.width = width;
    frame.height = height;
    frame.bytesPerPixel = static_cast<int>(bits / 8);
    if (bits == 16) {
        if (compression != 3 || b.size() < 66) {
            return std::nullopt;
        }
        frame.rgb555 = Le(b, 54, 4) == 0x7C00;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * frame.bytesPerPixel;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    if (offset > b.size() || (b.size() - offset) / stride < static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    frame.pixels.resize(rowBytes * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        std::memcpy(frame.pixels.data() + rowBytes * static_cast<std::size_t>(row),
                    b.data() + offset + stride * static_cast<std::size_t>(height - 1 - row), rowBytes);
    }
    return frame;
}

inline std::optional<DumpedFrame> ReadDumpedFrame(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // Read in one block: a byte at a time took seconds a frame under a sanitizer.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > (std::streamoff{1} << 30)) {
        return std::nullopt;
    }
    file.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return ParseDumpedFrame(bytes);
}

// The pixels of two frames differing inside the box [left, right) x [top, bottom) (clipped to
// the frames); frames of different shapes differ everywhere.
inline int CountDifferingPixels(const DumpedFrame& a, const DumpedFrame& b, int left, int top, int right, int bottom)
{
    if (a.width != b.width || a.height != b.height || a.bytesPerPixel != b.bytesPerPixel) {
        return (right - left) * (bottom - top);
    }
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, a.width); ++x) {
            count += a.Rgb(x, y) != b.Rgb(x, y) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace testing_support
