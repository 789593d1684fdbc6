// The movie table: opening a movie (its stream, sample layout, frame image and sound), looking
// it up, closing it, and the release and rebuild of its stream objects around a device loss.
#include <cstring>
#include <new>

#include "media/core/clock.h"
#include "media/core/log.h"
#include "media/core/tracked_memory.h"
#include "media/display/core/display_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/movie_copy.h"
#include "media/graphics/movie_sound_link.h"
#include "media/graphics/movies.h"
#include "media/image/graph_image_ops.h"
#include "media/image/image_loader.h"
#include "media/image/pixel_format.h"
#include "platform/text/sjis_text.h"

namespace {

using platform::movie::FrameLayout;
using platform::movie::MovieStream;
using platform::movie::OpenFailure;

// slots holds the open records by handle slot, counter is the check the next opened movie gets,
// and count tracks the occupied slots.
struct MovieTable {
    MovieRecord* slots[kMovieSlots] = {};
    std::uint32_t counter = 0;
    int count = 0;
};

// A function-local static, so the table exists at first use whatever the order of static start-up.
MovieTable& Table()
{
    static MovieTable table;
    return table;
}

MovieSoundLink g_soundLink;

// The context is the stream handed to the sound's open; ReleaseStreamObjects closes the sound
// before freeing the stream, so no pull reaches a freed stream.
std::size_t PullMoviePcm(void* context, std::uint8_t* out, std::size_t bytes)
{
    return static_cast<MovieStream*>(context)->ReadAudio(out, bytes);
}

// The sample's pixel format for a surface option: 24-bit RGB in system memory (option 2), or the
// display's format (the cached standard format when drawing goes into software images).
DDPIXELFORMAT SampleFormatFor(int option)
{
    DDPIXELFORMAT format{};
    if (option == 2) {
        BuildCompactPixelFormatImpl(&format, 24, 0xFF0000, 0xFF00, 0xFF, 0);
        return format;
    }
    // When the cached format is used, a screen depth of 0 reads as 16 and gives RGB565; any depth
    // other than 16 gives XRGB8888.
    const int depth = ScreenDepth() != 0 ? ScreenDepth() : 16;
    const DisplayModeBlock* mode = GetDisplayModeBlockImpl();
    // The cached format serves software rendering at any depth but 8, and any case where the mode
    // block is missing or has no bit count.
    if ((SoftwareRenderMode() && ScreenDepth() != 8) || mode == nullptr || mode->screenFormat.rgbBitCount == 0) {
        return *GetCachedSurfacePixelFormat(depth != 16 ? kFormatXrgb8888 : kFormatRgb565, 0, 0);
    }
    return mode->screenFormat;
}

FrameLayout LayoutOf(const DDPIXELFORMAT& format)
{
    return FrameLayout{static_cast<int>(format.rgbBitCount), format.redMask, format.greenMask, format.blueMask};
}

// Resetting to an empty image leaves pixels null, which the frame transfer checks before lending
// the sample.
void ReleaseFrameImage(MovieRecord* movie)
{
    ReleaseGraphImage(&movie->frameImage);
    movie->frameImage = GraphImage{};
}

// Everything the stream set-up makes, in the order it was made backwards: sound, stream, frame
// image and event. The record itself stays.
void ReleaseStreamObjects(MovieRecord* movie)
{
    if (movie->sound != -1 && g_soundLink.close != nullptr) {
        g_soundLink.close(movie->sound);
    }
    movie->sound = -1;
    movie->stream.reset();
    ReleaseFrameImage(movie);
    movie->event.reset();
    movie->updatePending = 0;
}

// The log line of the step that found the failure; the open's own line for a file that cannot
// be opened at all.
std::string FailureMessage(OpenFailure failure, const std::string& name)
{
    switch (failure) {
    case OpenFailure::NoVideoStream:
        return SJIS_TEXT("プライマリビデオストリームインターフェイスを取得できませんでした！");
    case OpenFailure::NotAMovie:
        return SJIS_TEXT("動画ファイルではない可能性があります！");
    case OpenFailure::BadFrameSize:
        return SJIS_TEXT("DirectDrawSurface オブジェクトの作成に失敗しました");
    case OpenFailure::CannotDecode:
        return SJIS_TEXT("ストリームサンプルを作成できませんでした！");
    default:
        return SJIS_TEXT("ファイル:") + name + SJIS_TEXT(" が開けませんでした");
    }
}

// The zeroed tracked block gets a placement-new record so its string and unique_ptr members are
// constructed; FreeRecord therefore runs the destructor before freeing.
MovieRecord* NewRecord()
{
    void* block = AllocTrackedZeroed(sizeof(MovieRecord), "", 0);
    return block != nullptr ? new (block) MovieRecord() : nullptr;
}

void FreeRecord(MovieRecord* movie)
{
    movie->~MovieRecord();
    FreeTracked(movie);
}

void CloseSlot(int slot)
{
    MovieTable& table = Table();
    MovieRecord* movie = table.slots[slot];
    // The copy is deleted by fileName, which holds the copy's path while temporaryCopy is set;
    // callers pass only an occupied slot.
    if (movie->temporaryCopy != 0) {
        DeleteMovieCopy(movie->fileName);
        movie->temporaryCopy = 0;
    }
    ReleaseStreamObjects(movie);
    FreeRecord(movie);
    table.slots[slot] = nullptr;
    --table.count;
}

}  // namespace

void InstallMovieSoundLink(const MovieSoundLink& link)
{
    g_soundLink = link;
}

const MovieSoundLink& ActiveMovieSoundLink()
{
    return g_soundLink;
}

int SetupMovieStream(MovieRecord* movie, const char* fileName, int* width, int* height, int surfaceOption)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // True when this call found no copy in place, so only a copy it makes is deleted on failure; a
    // reopen of a copied movie keeps its copy.
    const bool madeCopy = movie->temporaryCopy == 0;
    OpenFailure failure = OpenFailure::CannotOpen;
    std::unique_ptr<MovieStream> stream;
    // kMovieNameBytes counts the terminator, so a name of 260 characters or more is not opened,
    // skips the copy too, and ends in the cannot-open message.
    if (name.size() < kMovieNameBytes) {
        movie->fileName = name;
        stream = MovieStream::Open(name, &failure);
    }
    // A name the machine cannot open (a member of an archive) plays from a temporary copy.
    if (stream == nullptr && failure == OpenFailure::CannotOpen && movie->temporaryCopy == 0 &&
        name.size() < kMovieNameBytes) {
        std::string copy;
        if (CopyMovieToTempFile(name.c_str(), &copy)) {
            movie->fileName = copy;
            movie->temporaryCopy = 1;
            stream = MovieStream::Open(copy, &failure);
        }
    }
    // Every failure after this point comes here: stream objects released, an own copy deleted with
    // the given name restored, and the log line's result returned.
    const auto fail = [&](const std::string& message) {
        ReleaseStreamObjects(movie);
        if (madeCopy && movie->temporaryCopy != 0) {
            DeleteMovieCopy(movie->fileName);
            movie->temporaryCopy = 0;
            movie->fileName = name;
        }
        return OutputLogText(message);
    };
    if (stream == nullptr) {
        return fail(FailureMessage(failure, name));
    }
    movie->stream = std::move(stream);
    const platform::movie::MovieInfo& info = movie->stream->Info();

    // The sample: 24-bit RGB (option 2) or the display's format. The display offers no overlay,
    // so option 1 is served as 0; a layout the converter cannot write falls back to 32 bits.
    movie->surfaceOption = surfaceOption == 2 ? 2 : 0;
    DDPIXELFORMAT format = SampleFormatFor(movie->surfaceOption);
    // A layout the stream refuses falls back once to XRGB8888 with option 0; a second refusal ends
    // the set-up.
    if (!movie->stream->SetLayout(LayoutOf(format))) {
        movie->surfaceOption = 0;
        format = *GetCachedSurfacePixelFormat(kFormatXrgb8888, 0, 0);
        if (!movie->stream->SetLayout(LayoutOf(format))) {
            return fail(SJIS_TEXT("ストリームサンプルを作成できませんでした！"));
        }
    }
    movie->sampleRect = Rect{0, 0, info.width, info.height};
    movie->width = info.width;
    movie->height = info.height;
    // The reported width is halved when alpha is set, 640 giving 320.
    if (width != nullptr) {
        *width = movie->alpha != 0 ? movie->width / 2 : movie->width;
    }
    if (height != nullptr) {
        *height = movie->height;
    }
    movie->systemMemory = 1;

    GraphImage& frame = movie->frameImage;
    BuildPixelFormatFromSurfaceFormat(&format, &frame.format);
    frame.width = movie->width;
    frame.height = movie->height;
    // Rows are padded to 4 bytes: a 321-pixel 24-bit frame needs 963 bytes, giving pitch 964.
    frame.pitch = (frame.format.bytesPerPixel * movie->width + 3) & ~3;
    frame.pixels = AllocateImagePixels(std::int64_t{frame.pitch} * movie->height);
    if (frame.pixels == nullptr) {
        return fail(SJIS_TEXT("メモリの確保に失敗しました in OpenMovieToGraph"));
    }

    movie->event = std::make_unique<platform::ManualResetEvent>(false);
    movie->updatePending = 0;
    // The all-ones frame count and time -1 mark that no transfer happened yet, so the first update
    // is not held back by the 18 ms gap.
    movie->lastTransferFrame = ~std::uint64_t{0};
    movie->lastTransferTime = -1;
    movie->openTime = GetMicroseconds(0);
    movie->timePerFrame = info.timePerFrame;
    movie->stopPosition = info.duration;
    if (info.hasAudio && g_soundLink.open != nullptr) {
        // The sound pulls straight from the stream; without audio or an open entry the id stays
        // -1.
        movie->sound = g_soundLink.open(info.audioRate, info.audioChannels, PullMoviePcm, movie->stream.get());
    }
    return 0;
}

MovieHandle OpenMovieToGraph(const char* fileName, int* width, int* height, int surfaceOption)
{
    MovieTable& table = Table();
    int slot = 0;
    // The first empty slot is taken; with all 100 in use the open returns -1 without a log line.
    while (slot < kMovieSlots && table.slots[slot] != nullptr) {
        ++slot;
    }
    if (slot == kMovieSlots) {
        return -1;
    }
    MovieRecord* movie = NewRecord();
    if (movie == nullptr) {
        return OutputLogText(SJIS_TEXT("メモリの確保に失敗しました in OpenMovieToGraph"));
    }
    // The record sits in its slot during the set-up; on failure it is freed and the slot cleared,
    // with counter and count untouched.
    table.slots[slot] = movie;
    if (SetupMovieStream(movie, fileName, width, height, surfaceOption) == -1) {
        FreeRecord(movie);
        table.slots[slot] = nullptr;
        return OutputLogText(SJIS_TEXT("ムービーファイルオープン処理時にエラーが発生しました"));
    }
    movie->playing = 0;
    movie->check = table.counter;
    // The check runs from 0 to 2047 and wraps, so after 2047 the next movie gets 0.
    table.counter = table.counter + 1 > 2047 ? 0 : table.counter + 1;
    ++table.count;
    return MakeObjectHandle(HandleKind::Movie, movie->check, static_cast<std::uint32_t>(slot));
}

MovieRecord* LookupMovie(MovieHandle handle)
{
    // A handle resolves only with the movie kind, a slot under 100, an occupied slot and a
    // matching check.
    if (handle < 0 || HandleKindBits(handle) != static_cast<std::uint32_t>(HandleKind::Movie)) {
        return nullptr;
    }
    const std::uint32_t slot = HandleSlotOf(handle);
    if (slot >= static_cast<std::uint32_t>(kMovieSlots)) {
        return nullptr;
    }
    MovieRecord* movie = Table().slots[slot];
    return movie != nullptr && movie->check == HandleCheckOf(handle) ? movie : nullptr;
}

int OpenMovieCount()
{
    return Table().count;
}

int CloseGraphicMovie(GraphicHandle handle)
{
    const GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    if (graphic->movie < 0) {
        return 0;
    }
    if (LookupMovie(graphic->movie) == nullptr) {
        return -1;
    }
    CloseSlot(static_cast<int>(HandleSlotOf(graphic->movie)));
    return 0;
}

int ReleaseAllMovieObjects()
{
    for (MovieRecord* movie : Table().slots) {
        // Movies already released are skipped, so a second call keeps the first saved position.
        if (movie == nullptr || movie->stream == nullptr) {
            continue;
        }
        movie->savedPosition = movie->stream->CurrentTime();
        ReleaseStreamObjects(movie);
    }
    return 0;
}

int ReopenAllMovies()
{
    for (MovieRecord* movie : Table().slots) {
        if (movie == nullptr || movie->stream != nullptr) {
            continue;
        }
        // The name is copied because the set-up assigns movie->fileName, the string it would
        // otherwise read from; for a copied movie it is the copy's path, reused.
        const std::string name = movie->fileName;
        if (SetupMovieStream(movie, name.c_str(), nullptr, nullptr, movie->surfaceOption) != 0) {
            // Returns at the first failure, leaving the later released movies without stream
            // objects.
            return -1;
        }
        movie->stream->Seek(movie->savedPosition);
        // Only movies that were playing run again and resume their sound; paused ones wait at the
        // saved position.
        if (movie->playing == 1) {
            movie->stream->Run();
            if (movie->sound != -1 && g_soundLink.play != nullptr) {
                g_soundLink.play(movie->sound);
            }
        }
    }
    return 0;
}

void CloseAllMovies()
{
    for (int slot = 0; slot < kMovieSlots; ++slot) {
        if (Table().slots[slot] != nullptr) {
            CloseSlot(slot);
        }
    }
}
