// The TGA reader: true-colour and colour-mapped images, raw or run-length coded, at 16, 24 or
// 32 bits, in any of the four row and column orders. Gives X1R5G5B5, RGB 24 or ARGB 32.
#include <algorithm>
#include <cstring>

#include "media/image/image_decoder.h"
#include "media/image/pixel_format.h"

namespace {

// The header is 18 bytes. A footer, when present, is the file's last 26 bytes and is kept out of
// the run-length data.
constexpr std::int64_t kHeaderBytes = 18;
constexpr std::int64_t kFooterBytes = 26;
// Sides of 1 to 4095 pixels are accepted, so a row is at most 4095 * 4 = 16380 bytes.
constexpr std::int64_t kMaxSide = 4095;
// These are bits of the descriptor byte (header byte 17). Bit 5 set means the top row comes first,
// and bit 4 set means each row runs right to left.
constexpr std::uint8_t kTopFirst = 0x20;
constexpr std::uint8_t kRightToLeft = 0x10;

// Only these four image types load; every other type byte gives -1.
enum TgaType : std::uint8_t { kMapped = 1, kTrueColour = 2, kMappedRle = 9, kTrueColourRle = 10 };

// The footer counts only when bytes 8 to 23 hold the signature and its first little-endian word is
// 0. It moves the stream position, so the caller seeks back to 0 afterwards.
bool HasFooter(ImageStreamReader& in)
{
    std::uint8_t footer[kFooterBytes];
    if (in.Size() < kFooterBytes || !in.Seek(in.Size() - kFooterBytes) ||
        !in.Read(footer, kFooterBytes))
        return false;
    return std::memcmp(footer + 8, "TRUEVISION-XFILE", 16) == 0 && ReadLe32(footer) == 0;
}

// Run-length packets of `valueBytes` each until `count` values are out or the data ends; what
// is not reached stays 0.
void DecodePackets(const std::uint8_t* data, std::int64_t size, std::int64_t valueBytes,
                   std::uint8_t* out, std::int64_t count)
{
    std::int64_t at = 0, done = 0;
    while (done < count && at < size) {
        const std::uint8_t header = data[at++];
        // The low seven bits give the run length minus one, and bit 7 picks a repeat. With 3-byte
        // values, header 0x83 repeats the next 3 bytes 4 times, and header 0x02 copies the next 9
        // bytes as 3 values. The run is cut to count - done, so an overlong last packet cannot
        // write past `out`.
        const std::int64_t run = std::min<std::int64_t>((header & 0x7F) + 1, count - done);
        if (header & 0x80) {
            // A repeat packet whose value is cut off by the data's end stops decoding.
            if (size - at < valueBytes) return;
            for (std::int64_t k = 0; k < run; ++k)
                std::memcpy(out + (done + k) * valueBytes, data + at, static_cast<std::size_t>(valueBytes));
            at += valueBytes;
            done += run;
        } else {
            // A literal packet copies only the whole values the data still holds, then stops if
            // that fell short.
            const std::int64_t whole = std::min(run, (size - at) / valueBytes);
            std::memcpy(out + done * valueBytes, data + at, static_cast<std::size_t>(whole * valueBytes));
            at += whole * valueBytes;
            done += whole;
            if (whole < run) return;
        }
    }
}

// LoadTgaImage passes only 16, 24 or 32. The memset zeroes the no-mask location and width, which
// the builders leave unset. For 16, the top bit stays outside the channels as no-mask bits.
void SetFormat(GraphImage* image, int depth)
{
    std::memset(&image->format, 0, sizeof(image->format));
    if (depth == 16) {
        BuildPixelFormatFromMasksImpl(&image->format, 16, 0x7C00, 0x03E0, 0x001F, 0);
        image->format.noMaskBits = 0x8000;
    } else if (depth == 24) {
        BuildRgb24PixelFormat(&image->format);
    } else {
        BuildArgb32PixelFormat(&image->format);
    }
}

} // namespace

int LoadTgaImage(ImageStream* stream, GraphImage* image)
{
    ImageStreamReader in(stream);
    // The footer check runs first because it seeks to the end. Its answer later bounds the
    // run-length data.
    const bool footer = HasFooter(in);
    std::uint8_t h[kHeaderBytes];
    if (!in.Seek(0) || !in.Read(h, kHeaderBytes)) return -1;
    const std::uint8_t idLength = h[0], mapType = h[1], type = h[2];
    const std::int64_t mapFirst = ReadLe16(h + 3), mapLength = ReadLe16(h + 5);
    const int mapEntryBits = h[7];
    const std::int64_t width = ReadLe16(h + 12), height = ReadLe16(h + 14);
    const int pixelBits = h[16];
    const std::uint8_t descriptor = h[17];

    if (type != kMapped && type != kTrueColour && type != kMappedRle && type != kTrueColourRle)
        return -1;
    const bool mapped = type == kMapped || type == kMappedRle;
    // A mapped image takes its depth from the map entries, because each one-byte index is replaced
    // by its palette entry.
    const int depth = mapped ? mapEntryBits : pixelBits;
    // Nonzero values in the header words at bytes 8 to 11 are rejected.
    if (ReadLe16(h + 8) != 0 || ReadLe16(h + 10) != 0) return -1;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return -1;
    if (depth != 16 && depth != 24 && depth != 32) return -1;
    if (mapped && pixelBits != 8) return -1;  // indices are one byte each

    // The image ID field, then the colour map, come before the pixels.
    if (!in.Seek(kHeaderBytes + idLength)) return -1;
    const std::int64_t bytes = depth / 8;
    const std::int64_t pitch = width * bytes;
    const std::int64_t pixelCount = width * height;
    std::uint8_t palette[256 * 4] = {};
    if (mapped) {
        // Entries past index 255 have no place in the palette: they are passed over.
        const std::int64_t kept = std::clamp<std::int64_t>(256 - mapFirst, 0, mapLength);
        // Entry mapFirst lands at palette offset mapFirst * bytes. For example, mapFirst 0 with
        // mapLength 300 keeps 256 entries and then skips 44 * bytes.
        if (kept > 0 && !in.Read(palette + mapFirst * bytes, kept * bytes)) return -1;
        if (!in.Seek(in.Position() + (mapLength - kept) * bytes)) return -1;
    } else if (mapType == 1) {
        // A true-colour file may still carry a colour map. It is skipped at its entry size rounded
        // up to whole bytes, so 15-bit entries take 2 bytes each.
        if (!in.Seek(in.Position() + mapLength * ((mapEntryBits + 7) / 8))) return -1;
    }

    ImagePixels pixels(pitch * height);
    if (!pixels) return -1;
    if (type == kTrueColour) {
        if (!in.Read(pixels.get(), pitch * height)) return -1;
    } else {
        // Run-length true-colour data decodes straight into pixels. Mapped data first yields one
        // index byte per pixel in `values`, which are then looked up.
        const std::int64_t valueBytes = mapped ? 1 : bytes;
        ImagePixels values;
        std::uint8_t* decoded = pixels.get();
        if (mapped) {
            values = ImagePixels(pixelCount);
            if (!values) return -1;
            decoded = values.get();
        }
        if (type == kMapped) {
            if (!in.Read(decoded, pixelCount)) return -1;
        } else {
            // The data runs to the file's end, less the footer. Taking the max with the position
            // keeps size from going negative.
            const std::int64_t end = std::max(in.Position(), in.Size() - (footer ? kFooterBytes : 0));
            // No packet stream needs more than a header byte per value.
            const std::int64_t size = std::min(end - in.Position(), pixelCount * (valueBytes + 1));
            // At least one byte is asked for, so size 0 still gives a buffer, reads nothing and
            // decodes nothing.
            ImagePixels data(std::max<std::int64_t>(size, 1));
            if (!data || !in.Read(data.get(), size)) return -1;
            DecodePackets(data.get(), size, valueBytes, decoded, pixelCount);
        }
        if (mapped) {
            // Each index copies a whole palette entry. An index past the entries read copies the
            // palette's zero bytes.
            for (std::int64_t i = 0; i < pixelCount; ++i)
                std::memcpy(pixels.get() + i * bytes, palette + decoded[i] * bytes, static_cast<std::size_t>(bytes));
        }
    }

    // Top row first and left pixel first, whatever the file's order.
    const bool flipRows = !(descriptor & kTopFirst);
    const bool flipColumns = (descriptor & kRightToLeft) != 0;
    // Rows are reordered into a second buffer. For a bottom-first 2-row image, file row 1 becomes
    // output row 0.
    if (flipRows || flipColumns) {
        ImagePixels ordered(pitch * height);
        if (!ordered) return -1;
        for (std::int64_t y = 0; y < height; ++y) {
            const std::uint8_t* from = pixels.get() + (flipRows ? height - 1 - y : y) * pitch;
            std::uint8_t* to = ordered.get() + y * pitch;
            if (!flipColumns) {
                std::memcpy(to, from, static_cast<std::size_t>(pitch));
                continue;
            }
            for (std::int64_t x = 0; x < width; ++x)
                std::memcpy(to + x * bytes, from + (width - 1 - x) * bytes, static_cast<std::size_t>(bytes));
        }
        pixels = std::move(ordered);
    }

    // Nothing in `image` is written before this point, so a load that returns -1 leaves it as it
    // was.
    SetFormat(image, depth);
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->pitch = static_cast<std::int32_t>(pitch);
    image->pixels = pixels.Release();
    return 0;
}
