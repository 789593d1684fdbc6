// Playing movies: bringing a movie's newest frame into its graphic, run and pause of one movie
// graphic or of all of them.
#include <algorithm>
#include <cstring>

#include "media/core/clock.h"
#include "media/display/core/display_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/movie_sound_link.h"
#include "media/graphics/movies.h"

namespace {

using platform::movie::kUpdateDone;
using platform::movie::kUpdatePending;

// Within one presented frame, a movie graphic is brought up to date at most this often.
constexpr std::uint32_t kMinTransferGapMs = 18;

std::uint64_t PresentedFrameCount()
{
    return TheDisplayState().frameCount;
}

// The graphic and its movie for the graphic-handle operations: false with `result` set when
// the operation ends before it starts (-1 for a bad handle, 0 without movie or stream).
bool FindMovie(GraphicHandle handle, GraphicRecord** graphic, MovieRecord** movie, int* result)
{
    *graphic = LookupGraphic(handle);
    *result = -1;
    if (*graphic == nullptr) {
        return false;
    }
    *result = 0;
    if ((*graphic)->movie < 0) {
        return false;
    }
    *movie = LookupMovie((*graphic)->movie);
    if (*movie == nullptr) {
        *result = -1;
        return false;
    }
    return (*movie)->stream != nullptr;
}

// The stream behind one frame transfer. A graphic that takes the whole frame in the sample's
// layout has the stream copy its converted rows straight in; any other transfer gets the frame image lending the
// sample's pixels (copied into the frame image only should the layouts' pitches differ), the
// sample staying locked until the transfer ends so the decoder cannot hand a newer frame over
// meanwhile.
class SampleSource final : public MovieFrameSource {
public:
    explicit SampleSource(MovieRecord* movie) : movie_(movie), lent_(movie->frameImage) {}
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;
    ~SampleSource()
    {
        if (locked_) {
            movie_->stream->UnlockSample();
        }
    }

    bool WriteFrame(std::uint8_t* to, std::int64_t pitch) override
    {
        if (!locked_) {
            return movie_->stream->WriteSample(to, pitch);
        }
        const std::size_t rowBytes = static_cast<std::size_t>(lent_.format.bytesPerPixel) * lent_.width;
        for (int row = 0; row < lent_.height; ++row) {
            std::memcpy(to + pitch * row, lent_.pixels + std::int64_t{lent_.pitch} * row, rowBytes);
        }
        return true;
    }

    const GraphImage* FrameImage() override
    {
        if (locked_ || lent_.pixels == nullptr) {
            return &lent_;
        }
        std::int64_t pitch = 0;
        const std::uint8_t* sample = movie_->stream->LockSample(&pitch);
        locked_ = true;
        if (pitch == lent_.pitch) {
            lent_.pixels = const_cast<std::uint8_t*>(sample);
            return &lent_;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(
            std::min<std::int64_t>(std::int64_t{lent_.format.bytesPerPixel} * lent_.width, pitch));
        for (int row = 0; row < lent_.height; ++row) {
            std::memcpy(lent_.pixels + std::int64_t{lent_.pitch} * row, sample + pitch * row, rowBytes);
        }
        movie_->stream->UnlockSample();
        locked_ = false;
        return &lent_;
    }

private:
    MovieRecord* movie_;
    GraphImage lent_;
    bool locked_ = false;
};

// A completed update: the sample's frame into the graphic.
void TransferFrame(MovieRecord* movie, GraphicRecord* graphic)
{
    {
        SampleSource source(movie);
        MovieFrameView view{&movie->frameImage, movie->surfaceOption, movie->alpha, 0, movie->width, movie->height,
                            ScreenDepth()};
        if (movie->frameImage.pixels != nullptr) {
            view.source = &source;
        }
        if (graphic->flags.texture != 0) {
            BACKEND_DRAW(movieFrameToTextures, view, graphic);
        } else {
            BACKEND_DRAW(movieFrameToSurface, view, graphic);
        }
    }
    movie->lastTransferFrame = PresentedFrameCount();
    movie->lastTransferTime = static_cast<std::int32_t>(GetSystemMillisecondsImpl());
    movie->event->Reset();
    movie->updatePending = 0;
}

void PlaySound(const MovieRecord& movie, bool play)
{
    const MovieSoundLink& link = ActiveMovieSoundLink();
    void (*call)(int) = play ? link.play : link.pause;
    if (movie.sound != -1 && call != nullptr) {
        call(movie.sound);
    }
}

}  // namespace

int UpdateGraphicMovieFrame(GraphicHandle handle, int force)
{
    GraphicRecord* graphic = nullptr;
    MovieRecord* movie = nullptr;
    int result = 0;
    if (!FindMovie(handle, &graphic, &movie, &result)) {
        return result;
    }
    if (force == 0) {
        if (movie->playing == 0 || !movie->stream->Running()) {
            return 0;
        }
        const std::uint32_t now = GetSystemMillisecondsImpl();
        if (PresentedFrameCount() == movie->lastTransferFrame && movie->lastTransferTime != -1 &&
            now - static_cast<std::uint32_t>(movie->lastTransferTime) < kMinTransferGapMs) {
            return 0;
        }
    }
    int transfers = 0;
    if (movie->updatePending != 0 && force == 0) {
        if (!movie->event->IsSet()) {
            return 0;
        }
        TransferFrame(movie, graphic);
        ++transfers;
    }
    for (;;) {
        const std::int32_t status = movie->stream->Update(force != 0 ? nullptr : movie->event.get());
        if (status == kUpdateDone) {
            TransferFrame(movie, graphic);
            if (force != 0 || ++transfers >= 2) {
                return 0;
            }
            continue;
        }
        if (status == kUpdatePending) {
            movie->updatePending = 1;
            return 0;
        }
        // The end of the stream, or a frame that could not be decoded: the movie stops on the
        // frame it shows.
        movie->playing = 0;
        movie->updatePending = 0;
        PlaySound(*movie, false);
        return 0;
    }
}

int RunGraphicMovie(GraphicHandle handle)
{
    GraphicRecord* graphic = nullptr;
    MovieRecord* movie = nullptr;
    int result = 0;
    if (!FindMovie(handle, &graphic, &movie, &result)) {
        return result;
    }
    if (movie->playing == 1) {
        return 0;
    }
    movie->stream->Run();
    movie->playing = 1;
    PlaySound(*movie, true);
    return 0;
}

int PauseGraphicMovie(GraphicHandle handle)
{
    GraphicRecord* graphic = nullptr;
    MovieRecord* movie = nullptr;
    int result = 0;
    if (!FindMovie(handle, &graphic, &movie, &result)) {
        return result;
    }
    if (movie->playing == 0) {
        return 0;
    }
    movie->stream->Pause();
    movie->playing = 0;
    PlaySound(*movie, false);
    return 0;
}

namespace {

template <typename Operation>
void ForEachMovieGraphic(Operation operation)
{
    SlotTable<GraphicRecord>& table = GraphicTable();
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        const GraphicRecord* graphic = table.At(slot);
        if (graphic != nullptr && graphic->movie >= 0) {
            operation(table.HandleAt(slot));
        }
    }
}

}  // namespace

int ResumeAllMovies()
{
    ForEachMovieGraphic(RunGraphicMovie);
    return 0;
}

int PauseAllMovies()
{
    ForEachMovieGraphic(PauseGraphicMovie);
    return 0;
}
