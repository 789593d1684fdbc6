// Fuzzes the pictures' save segment: the input is read as the segment and applied, so every
// image picture loads its named image (from a folder of small images, broken ones among them)
// and every text picture measures its text; then the pictures update and draw on the headless
// display. Whatever the counts, lengths, grids and values, nothing may crash, overflow or leak
// a graphic, and what was read must write back.
#include <cstddef>
#include <cstdint>

#include "engine/base/save_buffer.h"
#include "engine/game/pictures/picture_drawing.h"
#include "engine/game/pictures/picture_segment.h"
#include "engine/game/pictures/picture_update.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/picture_fuzz_world.h"
#include "tests/engine/support/draw_call_recorder.h"

namespace {

DrawCallRecorder* g_recorder = nullptr;
TextFontCache* g_fonts = nullptr;

TextFontCache& Fonts() { return *g_fonts; }
CodedTextSettings Settings() { return CodedTextSettings{}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    static picture_fuzz::World world;
    const fuzz_support::CurrentFolder inside(world.Folder());
    static DrawCallRecorder recorder;
    static TextFontCache fonts(recorder.Calls());
    recorder.quiet = true;
    g_recorder = &recorder;
    g_fonts = &fonts;

    PictureImageCache cache;
    PictureList list(cache, PictureTextLinks{Fonts, Settings});
    SaveBuffer buffer;
    buffer.BeginRead(std::span<const std::uint8_t>(data, size));
    const int graphicsBefore = GetGraphicCount();
    const bool read = LoadPictures(list, buffer, true);
    for (int frame = 0; frame < 3; ++frame) {
        UpdatePictures(list, 1);
        DrawPictureLayer(LibraryDrawCalls(), list, false, kPictureGroupMap);
        DrawPictureLayer(LibraryDrawCalls(), list, false, kPictureGroupScreen);
        DrawPictureLayer(LibraryDrawCalls(), list, true, kPictureGroupScreen);
    }
    if (read) {
        SaveBuffer written;
        written.BeginWrite();
        if (!SavePictures(list, written) && list.pictures.size() <= 32767) std::abort();
    }
    ClearPictureList(list, true);
    if (GetGraphicCount() != graphicsBefore) std::abort();
    return 0;
}
