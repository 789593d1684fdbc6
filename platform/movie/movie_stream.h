// A movie file as the graphics core's movies use it: the primary video stream decoded on a
// thread of its own into a sample in the caller's pixel layout, the primary audio stream (when
// there is one) as 16-bit PCM, a movie clock that runs and pauses, and seeking. FFmpeg reads the
// file; only movie containers and plain local files are accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sync/sync.h"

namespace platform::movie {

// Why an open failed, in the order of the steps that found it.
enum class OpenFailure {
    None = 0,
    CannotOpen,     // no such file, not a movie container, or unreadable
    NoVideoStream,  // a container without a video stream
    NotAMovie,      // a video stream whose frame size is 0
    BadFrameSize,   // a frame side above kMaxFrameSide or more pixels than kMaxFramePixelBytes allow
    CannotDecode,   // the video stream's decoder cannot be set up
};

// Frame sides above this are refused; so are frames whose 32-bit pixels take more bytes than
// kMaxFramePixelBytes (the image loaders' bound).
inline constexpr int kMaxFrameSide = 4096;
inline constexpr std::int64_t kMaxFramePixelBytes = std::int64_t{256} << 20;

struct MovieInfo {
    int width = 0;
    int height = 0;
    std::int64_t timePerFrame = 0;  // 100-nanosecond units
    std::int64_t duration = 0;      // 100-nanosecond units, 0 when the container does not say
    bool hasAudio = false;
    int audioRate = 0;              // the PCM the audio track is resampled to
    int audioChannels = 0;
};

// The sample's pixel layout: 16, 24 or 32 bits per pixel with its colour masks.
struct FrameLayout {
    int bitsPerPixel = 32;
    std::uint32_t redMask = 0xFF0000, greenMask = 0xFF00, blueMask = 0xFF;
};

// Results of an update request, as the multimedia streams give them.
inline constexpr std::int32_t kUpdateDone = 0;
inline constexpr std::int32_t kUpdatePending = 0x40001;
inline constexpr std::int32_t kUpdateEndOfStream = 0x40002;
inline constexpr std::int32_t kUpdateFailed = static_cast<std::int32_t>(0x80004005u);

// How long a synchronous update waits for its frame, and a read of the file may take, before
// the movie counts as broken.
inline constexpr std::uint32_t kDecodeTimeoutMs = 3000;
// Changes that time-out for every movie opened later (the fuzz target bounds each input so).
void SetDecodeTimeout(std::uint32_t milliseconds);

class MovieStream {
public:
    // Opens a file given in the program's Windows form (resolved as the file services do).
    // Null with the reason when it cannot be played.
    static std::unique_ptr<MovieStream> Open(std::string_view windowsPath, OpenFailure* failure);
    virtual ~MovieStream() = default;

    virtual const MovieInfo& Info() const = 0;
    // Chooses the sample's layout (before the first update): false for a layout the converter
    // cannot write.
    virtual bool SetLayout(const FrameLayout& layout) = 0;

    // The movie clock: runs from Run, stands still from Pause; the clock of the program's time
    // source (platform/clock) with the paused time left out.
    virtual void Run() = 0;
    virtual void Pause() = 0;
    virtual bool Running() const = 0;
    // The movie clock's time, 100-nanosecond units.
    virtual std::int64_t CurrentTime() const = 0;
    // Moves to `position` (100-nanosecond units): the clock reads it and the next update brings the
    // frame due then.
    virtual void Seek(std::int64_t position) = 0;

    // Asks for the newest frame due by the movie clock. Asynchronous (`event` not null):
    // kUpdatePending, and `event` is set once a newer frame is in the sample (or the stream
    // ended, or failed). Synchronous (`event` null): waits until the frame due now is in the
    // sample and gives kUpdateDone. Either way kUpdateEndOfStream once the last frame has been
    // shown, kUpdateFailed after a decode error or time-out.
    virtual std::int32_t Update(ManualResetEvent* event) = 0;
    // The sample's pixels, row by row, held still until UnlockSample. Black before the first
    // frame is shown.
    virtual const std::uint8_t* LockSample(std::int64_t* pitch) = 0;
    virtual void UnlockSample() = 0;
    // Copies the sample's whole frame (width x height pixels of the layout) into `to`, rows
    // `pitch` bytes apart; the bytes beyond each row are left alone. The frame was converted on
    // the decoder thread, so this is a plain copy and never runs the converter. False when
    // there is no sample to copy.
    virtual bool WriteSample(std::uint8_t* to, std::int64_t pitch) = 0;
    // How many frames have been put into the sample.
    virtual std::uint64_t FramesShown() const = 0;

    // Up to `bytes` bytes of the audio track's interleaved 16-bit PCM decoded so far; the count
    // given (0 when none is ready). Safe from any thread.
    virtual std::size_t ReadAudio(std::uint8_t* out, std::size_t bytes) = 0;
    // True once the audio track has been read to its end.
    virtual bool AudioEnded() const = 0;
};

}  // namespace platform::movie
