// The PNG reader over libpng: every colour type and bit depth, interlaced or not, decoded
// straight into the image's rows. Palette images without transparency stay palette images;
// grey images become the grey palette format or, with alpha, a 16-bit grey format.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "media/core/tracked_memory.h"
#include "media/image/image_decoder.h"
#include "media/image/pixel_format.h"

namespace {

// Everything one decode holds, kept outside the function that sets the jump point, so that
// nothing a longjmp skips has a destructor and no value it needs lives in that frame.
struct PngDecode {
    ImageStreamReader* reader;
    GraphImage* image;
    png_structp png;
    png_infop info;
    std::uint8_t* pixels;
    png_bytep* rows;
};

void ReadPngStreamData(png_structp png, png_bytep destination, png_size_t length)
{
    auto* reader = static_cast<ImageStreamReader*>(png_get_io_ptr(png));
    if (!reader->Read(destination, static_cast<std::int64_t>(length))) png_error(png, "Read Error");
}

[[noreturn]] void PngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void SetPngFormat(PngDecode* d, int colourType, bool expanded, png_size_t rowBytes,
                  png_uint_32 width)
{
    PixelFormat& format = d->image->format;
    std::memset(&format, 0, sizeof(format));
    const int channels = png_get_channels(d->png, d->info);
    if (colourType == PNG_COLOR_TYPE_PALETTE && !expanded) {
        BuildPalettePixelFormat(&format);
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(d->png, d->info, &entries, &count) != 0) {
            for (int i = 0; i < count && i < 256; ++i)
                format.palette[i] = static_cast<std::uint32_t>(entries[i].red) << 16 |
                                    static_cast<std::uint32_t>(entries[i].green) << 8 |
                                    entries[i].blue;
        }
    } else if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (rowBytes / 2 < width) {
            BuildGreyPalettePixelFormat(&format);
        } else {
            // Grey then alpha: the alpha byte is carried in the no-mask bits and not used.
            BuildPixelFormatFromMasksImpl(&format, 16, 0x00FF, 0x00FF, 0x00FF, 0);
            format.noMaskBits = 0xFF00;
        }
    } else if (channels == 4) {
        BuildArgb32PixelFormat(&format);
    } else {
        BuildRgb24PixelFormat(&format);
    }
}

// Returns 0 with the image filled, or -1; either way the caller frees what `d` holds.
int DecodePng(PngDecode* d)
{
    if (setjmp(png_jmpbuf(d->png))) return -1;

    png_set_read_fn(d->png, d->reader, ReadPngStreamData);
    png_set_sig_bytes(d->png, 0);
    png_set_user_limits(d->png, kMaxImageSide, kMaxImageSide);
    png_read_info(d->png, d->info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(d->png, d->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr,
                 nullptr);

    png_set_strip_16(d->png);
    png_set_packing(d->png);
    png_set_packswap(d->png);
    bool expanded = false;
    if ((colourType == PNG_COLOR_TYPE_GRAY && bitDepth <= 8) ||
        png_get_valid(d->png, d->info, PNG_INFO_tRNS) != 0) {
        png_set_expand(d->png);
        expanded = true;
    }
    png_set_bgr(d->png);
    png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);

    const png_size_t rowBytes = png_get_rowbytes(d->png, d->info);
    if (!ImageSizeAllowed(width, height, static_cast<std::int64_t>(rowBytes))) return -1;
    // png_read_image writes every row (all passes of an interlaced image), or fails.
    d->pixels = AllocateImagePixels(static_cast<std::int64_t>(rowBytes) * height, false);
    d->rows = static_cast<png_bytep*>(AllocTracked(sizeof(png_bytep) * height, "png rows", 0));
    if (d->pixels == nullptr || d->rows == nullptr) return -1;
    for (png_uint_32 y = 0; y < height; ++y) d->rows[y] = d->pixels + rowBytes * y;
    png_read_image(d->png, d->rows);
    png_read_end(d->png, nullptr);

    SetPngFormat(d, colourType, expanded, rowBytes, width);
    d->image->width = static_cast<std::int32_t>(width);
    d->image->height = static_cast<std::int32_t>(height);
    d->image->pitch = static_cast<std::int32_t>(rowBytes);
    d->image->pixels = d->pixels;
    d->pixels = nullptr;
    return 0;
}

} // namespace

int LoadPngImage(ImageStream* stream, GraphImage* image)
{
    ImageStreamReader reader(stream);
    PngDecode d{&reader, image, nullptr, nullptr, nullptr, nullptr};
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    if (d.png == nullptr) return -1;
    d.info = png_create_info_struct(d.png);
    int result = -1;
    if (d.info != nullptr) result = DecodePng(&d);
    png_destroy_read_struct(&d.png, d.info != nullptr ? &d.info : nullptr, nullptr);
    if (d.rows != nullptr) FreeTracked(d.rows);
    if (d.pixels != nullptr) FreeTracked(d.pixels);
    return result;
}
