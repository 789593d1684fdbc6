// The frame dump switch's parser and the BMP form of a presented frame.
#include "media/display/drivers/frame_dump.h"

#include <cstring>

#include "media/display/drivers/headless_output.h"

namespace {

// Writes the low byte first, as BMP fields are little-endian; only the low 16 bits of value are
// kept, so 0x1234 becomes 0x34 then 0x12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Four bytes from low to high, built as two little-endian halves.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

FrameDumpParse ParseFrameDumpRequest(std::string_view text)
{
    FrameDumpParse result;
    // The last colon splits the text, so the folder may itself hold colons: "C:\out:3" gives
    // folder "C:\out" and list "3". A colon at position 0 means an empty folder and is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        result.error = "expected FOLDER:N,M,...";
        return result;
    }
    result.request.folder = std::string(text.substr(0, colon));
    std::string_view list = text.substr(colon + 1);
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view word = list.substr(0, comma);
        std::int64_t value = 0;
        // At most ten digits keeps the value well inside int64 before the range check, so no
        // overflow is possible; leading zeros still count, so "0000000001" is read as 1. An empty
        // word also comes from a trailing or doubled comma, or from nothing after the colon.
        if (word.empty() || word.size() > 10) {
            result.error = "expected pass numbers from 1 to 1000000000 after the colon";
            return result;
        }
        for (char c : word) {
            if (c < '0' || c > '9') {
                result.error = "expected pass numbers from 1 to 1000000000 after the colon";
                return result;
            }
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 1000000000) {
            result.error = "expected pass numbers from 1 to 1000000000 after the colon";
            return result;
        }
        // The set merges repeated numbers, and only distinct ones count toward the limit; the
        // check runs after the insert, so the 1001st distinct number fails.
        result.request.passes.insert(value);
        if (result.request.passes.size() > kFrameDumpMostPasses) {
            result.error = "more than " + std::to_string(kFrameDumpMostPasses) + " passes";
            return result;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    result.ok = true;
    return result;
}

std::vector<std::uint8_t> EncodeFrameBmp(const HeadlessFrame& frame)
{
    const int bytes = frame.bytesPerPixel;
    // The pixels must be exactly width times height times bytes, packed rows with no padding.
    if (frame.width <= 0 || frame.height <= 0 || (bytes != 2 && bytes != 4) ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) *
                                    static_cast<std::size_t>(bytes)) {
        return {};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(bytes);
    // BMP rows are padded to a multiple of 4 bytes: a 3-pixel 16-bit row of 6 bytes takes 8.
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    // A 16-bit file carries three 4-byte masks after the 14-byte file header and 40-byte info
    // header, so its pixels start at 66; a 32-bit file's start at 54.
    const std::uint32_t masksSize = bytes == 2 ? 12 : 0;
    const std::uint32_t offset = 14 + 40 + masksSize;
    const std::size_t imageSize = stride * static_cast<std::size_t>(frame.height);
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(offset + imageSize));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(frame.width));
    Put32(out, static_cast<std::uint32_t>(frame.height));  // positive: rows bottom-up
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bytes * 8));
    Put32(out, bytes == 2 ? 3 : 0);  // 16 bits: the masks follow the header
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    if (bytes == 2) {
        const bool is555 = frame.rgb555 != 0;
        // Red, green and blue masks: 5:5:5 uses 0x7C00, 0x03E0 and 0x001F; 5:6:5 uses 0xF800,
        // 0x07E0 and 0x001F.
        Put32(out, is555 ? 0x7C00 : 0xF800);
        Put32(out, is555 ? 0x03E0 : 0x07E0);
        Put32(out, 0x001F);
    }
    const std::size_t start = out.size();
    // The resize zero-fills, so each row's padding bytes are written as 0.
    out.resize(start + imageSize, 0);
    for (int row = 0; row < frame.height; ++row) {
        // Output row 0 takes the frame's bottom row, matching the positive height's bottom-up
        // order.
        const std::size_t from = rowBytes * static_cast<std::size_t>(frame.height - 1 - row);
        std::memcpy(out.data() + start + stride * static_cast<std::size_t>(row), frame.pixels.data() + from, rowBytes);
    }
    return out;
}

// Pass 12 gives "frame-12.bmp".
std::string FrameDumpFileName(std::int64_t pass)
{
    return "frame-" + std::to_string(pass) + ".bmp";
}
