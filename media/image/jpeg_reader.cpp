// The JPEG reader over libjpeg: grey images become the grey palette format, colour images
// RGB 24 (CMYK and YCCK converted to RGB). A stream that ends inside the image data is decoded
// up to an inserted end marker; an empty one is refused.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "media/core/tracked_memory.h"
#include "media/image/image_decoder.h"
#include "media/image/pixel_format.h"

namespace {

constexpr std::size_t kInputBufferBytes = 4096;
// libjpeg's own working memory (whole-image buffers of progressive files) stays below this.
constexpr long kMaxJpegWorkingMemory = 512L << 20;
// More scans than this is no picture but a way of making the decoder spin.
constexpr int kMaxJpegScans = 1000;

struct JpegErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf jump;
};

struct JpegStreamSource {
    jpeg_source_mgr standard;
    JOCTET* buffer;
    boolean startOfFile;
    ImageStreamReader* reader;
};

// Everything one decode holds, kept outside the function that sets the jump point, so that
// nothing a longjmp skips has a destructor and no value it needs lives in that frame.
struct JpegDecode {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    jpeg_progress_mgr progress;
    ImageStreamReader* reader;
    GraphImage* image;
    std::uint8_t* pixels;
    std::uint8_t* cmykRow;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

void JpegIgnoreMessage(j_common_ptr) {}

void CountJpegScans(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) ERREXIT(cinfo, JERR_NOT_COMPILED);
}

void InitJpegStreamSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<JpegStreamSource*>(cinfo->src)->startOfFile = TRUE;
}

boolean FillJpegInputBuffer(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<JpegStreamSource*>(cinfo->src);
    // What the read delivered, not what was asked: a failed read is the end of the data.
    std::int64_t n = source->reader->ReadSome(source->buffer, kInputBufferBytes);
    if (n <= 0) {
        if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        n = 2;
    }
    source->standard.next_input_byte = source->buffer;
    source->standard.bytes_in_buffer = static_cast<std::size_t>(n);
    source->startOfFile = FALSE;
    return TRUE;
}

void SkipJpegInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillJpegInputBuffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void DoNothing(j_decompress_ptr) {}

void SetJpegStreamSource(j_decompress_ptr cinfo, ImageStreamReader* reader)
{
    if (cinfo->src == nullptr) {
        auto* source = static_cast<JpegStreamSource*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegStreamSource)));
        source->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kInputBufferBytes));
        cinfo->src = &source->standard;
    }
    auto* source = reinterpret_cast<JpegStreamSource*>(cinfo->src);
    source->standard.init_source = InitJpegStreamSource;
    source->standard.fill_input_buffer = FillJpegInputBuffer;
    source->standard.skip_input_data = SkipJpegInputData;
    source->standard.resync_to_restart = jpeg_resync_to_restart;
    source->standard.term_source = DoNothing;
    source->standard.next_input_byte = nullptr;
    source->standard.bytes_in_buffer = 0;
    source->reader = reader;
}

// One CMYK row to blue, green, red. Files that carry the Adobe marker store the four inks
// inverted, as nearly every CMYK file does.
void CmykRowToBgr(const std::uint8_t* from, std::uint8_t* to, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, from += 4, to += 3) {
        unsigned c = from[0], m = from[1], y = from[2], k = from[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        to[0] = static_cast<std::uint8_t>(y * k / 255);
        to[1] = static_cast<std::uint8_t>(m * k / 255);
        to[2] = static_cast<std::uint8_t>(c * k / 255);
    }
}

// Returns 0 with the image filled, or -1; either way the caller destroys the decompressor and
// frees what `d` holds.
int DecodeJpeg(JpegDecode* d)
{
    if (setjmp(d->error.jump)) return -1;
    j_decompress_ptr cinfo = &d->cinfo;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kMaxJpegWorkingMemory;
    d->progress.progress_monitor = CountJpegScans;
    cinfo->progress = &d->progress;
    SetJpegStreamSource(cinfo, d->reader);
    jpeg_read_header(cinfo, TRUE);

    const bool grey = cinfo->num_components == 1;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    if (!grey) cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    const std::int64_t outBytes = grey ? 1 : 3;
    const std::int64_t width = cinfo->image_width, height = cinfo->image_height;
    if (!ImageSizeAllowed(width, height, width * outBytes)) return -1;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_width != width || cinfo->output_height != height ||
        cinfo->output_components != (cmyk ? 4 : outBytes))
        return -1;

    const std::int64_t pitch = width * outBytes;
    // Every row is written below, or the decode fails.
    d->pixels = AllocateImagePixels(pitch * height, false);
    if (d->pixels == nullptr) return -1;
    if (cmyk) {
        d->cmykRow = AllocateImagePixels(4 * width);
        if (d->cmykRow == nullptr) return -1;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        std::uint8_t* row = d->pixels + pitch * cinfo->output_scanline;
        JSAMPROW target = cmyk ? d->cmykRow : row;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) return -1;
        if (cmyk) CmykRowToBgr(d->cmykRow, row, cinfo->output_width, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);

    std::memset(&d->image->format, 0, sizeof(d->image->format));
    if (grey)
        BuildGreyPalettePixelFormat(&d->image->format);
    else
        BuildRgb24PixelFormat(&d->image->format);
    d->image->width = static_cast<std::int32_t>(width);
    d->image->height = static_cast<std::int32_t>(height);
    d->image->pitch = static_cast<std::int32_t>(pitch);
    d->image->pixels = d->pixels;
    d->pixels = nullptr;
    return 0;
}

} // namespace

int LoadJpegImage(ImageStream* stream, GraphImage* image)
{
    ImageStreamReader reader(stream);
    auto* d = static_cast<JpegDecode*>(AllocTrackedZeroed(sizeof(JpegDecode), "jpeg decode", 0));
    if (d == nullptr) return -1;
    d->cinfo.err = jpeg_std_error(&d->error.standard);
    d->error.standard.error_exit = JpegErrorExit;
    d->error.standard.output_message = JpegIgnoreMessage;
    d->reader = &reader;
    d->image = image;
    const int result = DecodeJpeg(d);
    jpeg_destroy_decompress(&d->cinfo);
    if (d->pixels != nullptr) FreeTracked(d->pixels);
    if (d->cmykRow != nullptr) FreeTracked(d->cmykRow);
    FreeTracked(d);
    return result;
}
