// The movie stream on FFmpeg: libavformat reads the container, libavcodec decodes, libswscale
// writes the sample in the caller's layout and libswresample makes the sound 16-bit PCM. One
// thread per movie decodes and converts a few frames ahead of the movie clock; an update on the
// caller's thread hands the newest due frame over to the sample, waiting only when the decoder
// has fallen behind. The caller's thread never runs the converter: it only moves a converted
// buffer into the sample, and copies or reads the sample's rows.
#include "platform/movie/movie_stream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/movie/ffmpeg_functions.h"
#include "platform/paths/windows_paths.h"

namespace platform::movie {
namespace {

// Containers a movie may come in. Playlists, concatenation lists and text formats are left out:
// they open further files or URLs, or take any text file for a video.
constexpr const char* kMovieContainers = "avi,mov,matroska,mpeg,mpegts,ogg,asf,flv,nut,ivf";
// Bounds of the probing and of the analysis of the first packets.
constexpr const char* kProbeBytes = "1048576";
constexpr const char* kAnalyseMicroseconds = "3000000";
std::atomic<std::uint32_t> g_decodeTimeoutMs{kDecodeTimeoutMs};
// Bad packets in a row after which the video counts as undecodable.
constexpr int kMaxBadPacketsInARow = 64;
// Seconds of sound kept ahead of the player.
constexpr int kAudioSecondsAhead = 4;
// How often a waiting asynchronous request looks at the movie clock again.
constexpr auto kClockPoll = std::chrono::milliseconds(2);
// Converted frames kept ready ahead of the clock: two, one for very large frames.
constexpr std::size_t kMaxFramesAhead = 2;
constexpr std::int64_t kFramesAheadBytes = std::int64_t{32} << 20;

// Pixels of one frame, kept in a small pool and reused from frame to frame. Made zeroed by
// calloc, which hands large blocks over as fresh zero pages instead of writing every byte: a
// buffer never written is a black frame, and the converter writes every byte of a frame's rows.
class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(FrameBuffer&& other) noexcept
        : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0))
    {
    }
    FrameBuffer& operator=(FrameBuffer&& other) noexcept
    {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::uint8_t* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // A buffer of `size` bytes; made afresh (and so black) only when the size changes.
    void Resize(std::size_t size)
    {
        if (size != size_) {
            bytes_.reset();
            size_ = 0;
            bytes_.reset(static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(size, 1), 1)));
            if (bytes_ == nullptr) {
                throw std::bad_alloc();
            }
            size_ = size;
        }
    }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t, Free> bytes_;
    std::size_t size_ = 0;
};

std::int64_t RealMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The longest a single read of the container may take before it is given up.
std::int64_t ReadTimeoutMicroseconds()
{
    return std::int64_t{g_decodeTimeoutMs.load()} * 1000;
}

AVPixelFormat PixelFormatOf(const FrameLayout& layout)
{
    const auto is = [&](int bits, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return layout.bitsPerPixel == bits && layout.redMask == r && layout.greenMask == g && layout.blueMask == b;
    };
    // Pixels are little-endian words: 0x00RRGGBB is the bytes B, G, R, X.
    if (is(32, 0xFF0000, 0xFF00, 0xFF)) return AV_PIX_FMT_BGR0;
    if (is(32, 0xFF, 0xFF00, 0xFF0000)) return AV_PIX_FMT_RGB0;
    if (is(24, 0xFF0000, 0xFF00, 0xFF)) return AV_PIX_FMT_BGR24;
    if (is(24, 0xFF, 0xFF00, 0xFF0000)) return AV_PIX_FMT_RGB24;
    if (is(16, 0xF800, 0x07E0, 0x001F)) return AV_PIX_FMT_RGB565LE;
    if (is(16, 0x7C00, 0x03E0, 0x001F)) return AV_PIX_FMT_RGB555LE;
    return AV_PIX_FMT_NONE;
}

class FfmpegMovieStream final : public MovieStream {
public:
    explicit FfmpegMovieStream(const FfmpegFunctions& functions) : ff_(functions) {}
    ~FfmpegMovieStream() override;
    bool OpenFile(const std::string& path, OpenFailure* failure);
    void StartThread() { thread_ = std::thread([this] { ThreadMain(); }); }

    const MovieInfo& Info() const override { return info_; }
    bool SetLayout(const FrameLayout& layout) override;
    void Run() override;
    void Pause() override;
    bool Running() const override;
    std::int64_t CurrentTime() const override;
    void Seek(std::int64_t time) override;
    std::int32_t Update(ManualResetEvent* event) override;
    const std::uint8_t* LockSample(std::int64_t* pitch) override;
    bool WriteSample(std::uint8_t* to, std::int64_t pitch) override;
    void UnlockSample() override { sampleMutex_.unlock(); }
    std::uint64_t FramesShown() const override { return framesShown_.load(); }
    std::size_t ReadAudio(std::uint8_t* out, std::size_t bytes) override;
    bool AudioEnded() const override;

private:
    enum class Decoded { Frame, End, Failed };
    // What an update request can be told now.
    enum class Answer { Show, NothingNew, Wait, End, Failed };
    // A frame converted to the sample's layout, waiting for its time.
    struct ReadyFrame {
        std::int64_t time = 0;
        FrameBuffer pixels;
    };

    static int Interrupt(void* self);
    bool OpenAudio();
    // A resampler from `layout`, `format` and `rate` into the output of Info(); false (and none
    // kept) when it cannot be made.
    bool MakeResampler(const AVChannelLayout& layout, int format, int rate);
    std::int64_t MovieTimeLocked() const;
    std::int64_t TimeOf(const AVFrame* frame);
    Decoded DecodeNext(AVFrame* into);
    void DecodeAudio(const AVPacket* packet);
    bool Convert(const AVFrame* frame, AVPixelFormat layout, std::int64_t pitch, FrameBuffer& pixels);
    void SeekNow(std::int64_t time);
    void DecodeAheadLocked(std::unique_lock<std::mutex>& lock);
    void DropReadyLocked();
    void PruneLocked(std::int64_t now);
    Answer EvaluateLocked();
    bool TryAnswerLocked();
    void Complete(std::int32_t result);
    void ThreadMain();

    const FfmpegFunctions& ff_;
    MovieInfo info_;
    // Decoder-thread state (and the opening thread's before the thread starts).
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    // What the resampler was made for: a frame of another layout, format or rate (a stream that
    // changes them part-way) would be read as this one, past its planes, so such a frame gets a
    // resampler of its own, into the same output.
    AVChannelLayout resamplerLayout_{};
    int resamplerFormat_ = -1;
    int resamplerRate_ = 0;
    AVPacket* packet_ = nullptr;
    AVFrame* lookahead_ = nullptr;  // the next frame decoded but not yet converted
    AVFrame* candidate_ = nullptr;
    AVFrame* audioFrame_ = nullptr;
    bool haveLookahead_ = false;
    std::int64_t lookaheadTime_ = 0;
    bool demuxEnded_ = false;
    std::int64_t originPts_ = AV_NOPTS_VALUE;
    std::int64_t framesDecoded_ = 0;
    std::vector<std::uint8_t> audioScratch_;
    std::atomic<std::int64_t> readDeadline_{0};
    std::atomic<bool> stopping_{false};  // the stream is being closed: decoding gives up

    // Shared with the caller's thread.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    bool quit_ = false;
    bool started_ = false;         // frames are converted from the first run or update on
    std::uint64_t generation_ = 0; // moves on with every seek and layout: older frames are dropped
    std::deque<ReadyFrame> ready_; // in time order, every one newer than the sample
    std::vector<FrameBuffer> spare_;
    std::size_t framesAhead_ = 1;
    // The frame that follows the last ready one, while the decoder has one.
    bool haveNext_ = false;
    std::int64_t nextTime_ = 0;
    bool decodeFailed_ = false;    // the decoder stopped on an error rather than at the end
    std::uint64_t requested_ = 0;  // requests made
    std::uint64_t answered_ = 0;   // requests answered
    bool requestSync_ = false;
    ManualResetEvent* requestEvent_ = nullptr;
    std::int32_t lastResult_ = kUpdateDone;
    bool ended_ = false;
    bool failed_ = false;
    bool seekPending_ = false;
    bool seeking_ = false;
    std::int64_t seekTarget_ = 0;
    bool running_ = false;
    std::uint64_t runStart_ = 0;      // microseconds of the program's clock
    std::int64_t clockAtRun_ = 0;     // movie time when the clock last started, 100 ns
    AVPixelFormat layout_ = AV_PIX_FMT_BGR0;
    int bytesPerPixel_ = 4;

    // The sample changes only when a request is answered, under both locks.
    std::mutex sampleMutex_;
    FrameBuffer sample_;  // empty until the first frame is shown
    std::int64_t pitch_ = 0;
    std::atomic<std::uint64_t> framesShown_{0};

    mutable std::mutex audioMutex_;
    std::deque<std::uint8_t> audioRing_;
    bool audioEnded_ = false;
};

FfmpegMovieStream::~FfmpegMovieStream()
{
    stopping_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    ff_.sws_freeContext(scaler_);
    ff_.swr_free(&resampler_);
    ff_.av_channel_layout_uninit(&resamplerLayout_);
    ff_.av_frame_free(&lookahead_);
    ff_.av_frame_free(&candidate_);
    ff_.av_frame_free(&audioFrame_);
    ff_.av_packet_free(&packet_);
    ff_.avcodec_free_context(&video_);
    ff_.avcodec_free_context(&audio_);
    ff_.avformat_close_input(&format_);
}

int FfmpegMovieStream::Interrupt(void* self)
{
    const FfmpegMovieStream* stream = static_cast<FfmpegMovieStream*>(self);
    const std::int64_t deadline = stream->readDeadline_.load();
    return stream->stopping_.load() || (deadline != 0 && RealMicroseconds() > deadline) ? 1 : 0;
}

bool FfmpegMovieStream::OpenFile(const std::string& path, OpenFailure* failure)
{
    *failure = OpenFailure::CannotOpen;
    format_ = ff_.avformat_alloc_context();
    if (format_ == nullptr) {
        return false;
    }
    format_->interrupt_callback.callback = Interrupt;
    format_->interrupt_callback.opaque = this;
    readDeadline_ = RealMicroseconds() + ReadTimeoutMicroseconds();
    AVDictionary* options = nullptr;
    ff_.av_dict_set(&options, "protocol_whitelist", "file", 0);
    ff_.av_dict_set(&options, "format_whitelist", kMovieContainers, 0);
    ff_.av_dict_set(&options, "probesize", kProbeBytes, 0);
    ff_.av_dict_set(&options, "analyzeduration", kAnalyseMicroseconds, 0);
    ff_.av_dict_set(&options, "max_streams", "64", 0);
    const int opened = ff_.avformat_open_input(&format_, path.c_str(), nullptr, &options);
    ff_.av_dict_free(&options);
    if (opened < 0) {
        format_ = nullptr;  // freed by the failed open
        return false;
    }
    readDeadline_ = RealMicroseconds() + ReadTimeoutMicroseconds();
    if (ff_.avformat_find_stream_info(format_, nullptr) < 0) {
        return false;
    }
    const AVCodec* codec = nullptr;
    videoIndex_ = ff_.av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (videoIndex_ == AVERROR_STREAM_NOT_FOUND) {
        *failure = OpenFailure::NoVideoStream;
        return false;
    }
    if (videoIndex_ < 0 || codec == nullptr) {
        *failure = OpenFailure::CannotDecode;
        return false;
    }
    const AVStream* stream = format_->streams[videoIndex_];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->width == 0 || parameters->height == 0) {
        *failure = OpenFailure::NotAMovie;
        return false;
    }
    if (parameters->width < 0 || parameters->height < 0 || parameters->width > kMaxFrameSide ||
        parameters->height > kMaxFrameSide ||
        std::int64_t{parameters->width} * parameters->height * 4 > kMaxFramePixelBytes) {
        *failure = OpenFailure::BadFrameSize;
        return false;
    }
    info_.width = parameters->width;
    info_.height = parameters->height;
    *failure = OpenFailure::CannotDecode;
    video_ = ff_.avcodec_alloc_context3(codec);
    if (video_ == nullptr || ff_.avcodec_parameters_to_context(video_, parameters) < 0) {
        return false;
    }
    video_->thread_count = 1;
    // The decoder's own frames are held to the same bound, whatever later headers claim.
    video_->max_pixels = std::int64_t{kMaxFrameSide} * kMaxFrameSide;
    if (ff_.avcodec_open2(video_, codec, nullptr) < 0) {
        return false;
    }
    AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                          : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        info_.timePerFrame = ff_.av_rescale(10000000, rate.den, rate.num);
    }
    if (format_->duration > 0) {
        info_.duration = ff_.av_rescale(format_->duration, 10000000, AV_TIME_BASE);
    }
    packet_ = ff_.av_packet_alloc();
    lookahead_ = ff_.av_frame_alloc();
    candidate_ = ff_.av_frame_alloc();
    audioFrame_ = ff_.av_frame_alloc();
    if (packet_ == nullptr || lookahead_ == nullptr || candidate_ == nullptr || audioFrame_ == nullptr) {
        return false;
    }
    info_.hasAudio = OpenAudio();
    // A movie must show at least its first frame: a stream that probes but does not decode is
    // refused here rather than left open with nothing to show.
    if (DecodeNext(lookahead_) != Decoded::Frame) {
        return false;
    }
    haveLookahead_ = true;
    lookaheadTime_ = TimeOf(lookahead_);
    haveNext_ = true;
    nextTime_ = lookaheadTime_;
    if (!SetLayout(FrameLayout{})) {
        return false;
    }
    *failure = OpenFailure::None;
    return true;
}

bool FfmpegMovieStream::OpenAudio()
{
    const AVCodec* codec = nullptr;
    audioIndex_ = ff_.av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, &codec, 0);
    if (audioIndex_ < 0 || codec == nullptr) {
        audioIndex_ = -1;
        return false;
    }
    const AVCodecParameters* parameters = format_->streams[audioIndex_]->codecpar;
    audio_ = ff_.avcodec_alloc_context3(codec);
    if (audio_ == nullptr || ff_.avcodec_parameters_to_context(audio_, parameters) < 0 ||
        ff_.avcodec_open2(audio_, codec, nullptr) < 0 || audio_->sample_rate <= 0 ||
        audio_->ch_layout.nb_channels <= 0) {
        ff_.avcodec_free_context(&audio_);
        audioIndex_ = -1;
        return false;
    }
    info_.audioRate = std::clamp(audio_->sample_rate, 8000, 48000);
    info_.audioChannels = std::min(audio_->ch_layout.nb_channels, 2);
    if (!MakeResampler(audio_->ch_layout, audio_->sample_fmt, audio_->sample_rate)) {
        ff_.avcodec_free_context(&audio_);
        audioIndex_ = -1;
        return false;
    }
    return true;
}

bool FfmpegMovieStream::MakeResampler(const AVChannelLayout& layout, int format, int rate)
{
    ff_.swr_free(&resampler_);
    ff_.av_channel_layout_uninit(&resamplerLayout_);
    resamplerFormat_ = -1;
    resamplerRate_ = 0;
    if (rate <= 0 || layout.nb_channels <= 0) {
        return false;
    }
    // The output stays what Info() promised whatever the input turns into.
    AVChannelLayout out{};
    ff_.av_channel_layout_default(&out, info_.audioChannels);
    // This FFmpeg's declaration takes the input layout without const; it only reads it.
    const int made = ff_.swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, info_.audioRate,
                                             const_cast<AVChannelLayout*>(&layout), static_cast<AVSampleFormat>(format),
                                             rate, 0, nullptr);
    ff_.av_channel_layout_uninit(&out);
    if (made < 0 || ff_.swr_init(resampler_) < 0 || ff_.av_channel_layout_copy(&resamplerLayout_, &layout) < 0) {
        ff_.swr_free(&resampler_);
        ff_.av_channel_layout_uninit(&resamplerLayout_);
        return false;
    }
    resamplerFormat_ = format;
    resamplerRate_ = rate;
    return true;
}

bool FfmpegMovieStream::SetLayout(const FrameLayout& layout)
{
    const AVPixelFormat format = PixelFormatOf(layout);
    if (format == AV_PIX_FMT_NONE) {
        return false;
    }
    const int bytes = layout.bitsPerPixel / 8;
    std::lock_guard<std::mutex> lock(mutex_);
    std::lock_guard<std::mutex> sampleLock(sampleMutex_);
    layout_ = format;
    bytesPerPixel_ = bytes;
    pitch_ = (std::int64_t{info_.width} * bytes + 3) & ~std::int64_t{3};
    const std::int64_t frameBytes = pitch_ * info_.height;
    sample_ = FrameBuffer();
    framesAhead_ = static_cast<std::size_t>(std::clamp<std::int64_t>(
        kFramesAheadBytes / std::max<std::int64_t>(frameBytes, 1), 1, kMaxFramesAhead));
    // Frames converted for the old layout are of no use now.
    ++generation_;
    ready_.clear();
    spare_.clear();
    return true;
}

std::int64_t FfmpegMovieStream::MovieTimeLocked() const
{
    if (!running_) {
        return clockAtRun_;
    }
    const std::uint64_t now = NowMicroseconds();
    return clockAtRun_ + static_cast<std::int64_t>(now - runStart_) * 10;
}

void FfmpegMovieStream::Run()
{
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    if (!running_) {
        running_ = true;
        runStart_ = NowMicroseconds();
        changed_.notify_all();
    }
}

void FfmpegMovieStream::Pause()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        clockAtRun_ = MovieTimeLocked();
        running_ = false;
    }
}

bool FfmpegMovieStream::Running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

std::int64_t FfmpegMovieStream::CurrentTime() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return MovieTimeLocked();
}

void FfmpegMovieStream::Seek(std::int64_t time)
{
    std::lock_guard<std::mutex> lock(mutex_);
    clockAtRun_ = std::max<std::int64_t>(0, time);
    runStart_ = NowMicroseconds();
    seekPending_ = true;
    seekTarget_ = clockAtRun_;
    ended_ = false;
    ++generation_;
    DropReadyLocked();
    changed_.notify_all();
}

std::int32_t FfmpegMovieStream::Update(ManualResetEvent* event)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (failed_) {
        return kUpdateFailed;
    }
    if (ended_ && !seekPending_) {
        return kUpdateEndOfStream;
    }
    started_ = true;
    if (requested_ == answered_) {
        ++requested_;
    }
    // A request already on its way takes the new form: a waiting asynchronous one becomes
    // synchronous at once rather than at its next look at the clock.
    requestSync_ = event == nullptr;
    requestEvent_ = event;
    // Most requests find their frame ready and are answered here, on the caller's thread.
    const bool answered = TryAnswerLocked();
    changed_.notify_all();
    if (event != nullptr) {
        return kUpdatePending;
    }
    if (answered) {
        return lastResult_;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_decodeTimeoutMs.load());
    while (!TryAnswerLocked()) {
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && !TryAnswerLocked()) {
            // A frame that takes this long is a stalled or hostile file: the movie ends here.
            failed_ = true;
            requestSync_ = false;
            return kUpdateFailed;
        }
    }
    return lastResult_;
}

const std::uint8_t* FfmpegMovieStream::LockSample(std::int64_t* pitch)
{
    sampleMutex_.lock();
    *pitch = pitch_;
    const std::size_t bytes = static_cast<std::size_t>(pitch_ * info_.height);
    if (sample_.size() != bytes) {
        // Nothing shown yet: a black frame (a fresh buffer is zeroed).
        sample_.Resize(bytes);
    }
    return sample_.data();
}

bool FfmpegMovieStream::WriteSample(std::uint8_t* to, std::int64_t pitch)
{
    std::lock_guard<std::mutex> sampleLock(sampleMutex_);
    const std::size_t bytes = static_cast<std::size_t>(pitch_ * info_.height);
    const std::size_t rowBytes = static_cast<std::size_t>(info_.width) * static_cast<std::size_t>(bytesPerPixel_);
    if (bytes == 0 || sample_.size() != bytes) {
        // Nothing shown yet: black rows.
        for (int row = 0; row < info_.height; ++row) {
            std::memset(to + pitch * row, 0, rowBytes);
        }
        return true;
    }
    if (pitch == pitch_ && static_cast<std::int64_t>(rowBytes) == pitch_) {
        std::memcpy(to, sample_.data(), bytes);  // rows without gaps on both sides: one block
        return true;
    }
    for (int row = 0; row < info_.height; ++row) {
        std::memcpy(to + pitch * row, sample_.data() + pitch_ * row, rowBytes);
    }
    return true;
}

std::size_t FfmpegMovieStream::ReadAudio(std::uint8_t* out, std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(audioMutex_);
    const std::size_t count = std::min(bytes, audioRing_.size());
    std::copy_n(audioRing_.begin(), count, out);
    audioRing_.erase(audioRing_.begin(), audioRing_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

bool FfmpegMovieStream::AudioEnded() const
{
    std::lock_guard<std::mutex> lock(audioMutex_);
    return audioEnded_ && audioRing_.empty();
}

std::int64_t FfmpegMovieStream::TimeOf(const AVFrame* frame)
{
    const std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        return (framesDecoded_ - 1) * info_.timePerFrame;
    }
    if (originPts_ == AV_NOPTS_VALUE) {
        originPts_ = pts;
    }
    const AVRational base = format_->streams[videoIndex_]->time_base;
    return ff_.av_rescale_q(pts - originPts_, base, AVRational{1, 10000000});
}

FfmpegMovieStream::Decoded FfmpegMovieStream::DecodeNext(AVFrame* into)
{
    int badPackets = 0;
    for (;;) {
        if (stopping_.load()) {
            return Decoded::Failed;
        }
        const int received = ff_.avcodec_receive_frame(video_, into);
        if (received == 0) {
            ++framesDecoded_;
            return Decoded::Frame;
        }
        if (received == AVERROR_EOF) {
            return Decoded::End;
        }
        if (received != AVERROR(EAGAIN)) {
            if (++badPackets > kMaxBadPacketsInARow) {
                return Decoded::Failed;
            }
            continue;
        }
        if (demuxEnded_) {
            return Decoded::End;
        }
        readDeadline_ = RealMicroseconds() + ReadTimeoutMicroseconds();
        const int read = ff_.av_read_frame(format_, packet_);
        if (read < 0) {
            // The end of the file (or a read that failed): drain what the decoder still holds.
            demuxEnded_ = true;
            ff_.avcodec_send_packet(video_, nullptr);
            if (audio_ != nullptr) {
                DecodeAudio(nullptr);
            }
            continue;
        }
        if (packet_->stream_index == videoIndex_) {
            const int sent = ff_.avcodec_send_packet(video_, packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++badPackets > kMaxBadPacketsInARow) {
                ff_.av_packet_unref(packet_);
                return Decoded::Failed;
            }
            if (sent == 0) {
                badPackets = 0;
            }
        } else if (packet_->stream_index == audioIndex_) {
            DecodeAudio(packet_);
        }
        ff_.av_packet_unref(packet_);
    }
}

void FfmpegMovieStream::DecodeAudio(const AVPacket* packet)
{
    if (ff_.avcodec_send_packet(audio_, packet) < 0) {
        return;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(info_.audioChannels) * 2;
    const std::size_t limit = static_cast<std::size_t>(info_.audioRate) * frameBytes * kAudioSecondsAhead;
    while (ff_.avcodec_receive_frame(audio_, audioFrame_) == 0) {
        const bool fits = resampler_ != nullptr && audioFrame_->format == resamplerFormat_ &&
                          audioFrame_->sample_rate == resamplerRate_ &&
                          ff_.av_channel_layout_compare(&audioFrame_->ch_layout, &resamplerLayout_) == 0;
        // A frame no resampler can be made for is passed over.
        if (!fits && !MakeResampler(audioFrame_->ch_layout, audioFrame_->format, audioFrame_->sample_rate)) {
            ff_.av_frame_unref(audioFrame_);
            continue;
        }
        const int capacity = ff_.swr_get_out_samples(resampler_, audioFrame_->nb_samples);
        if (capacity <= 0) {
            ff_.av_frame_unref(audioFrame_);
            continue;
        }
        audioScratch_.resize(static_cast<std::size_t>(capacity) * frameBytes);
        std::uint8_t* out = audioScratch_.data();
        const int made = ff_.swr_convert(resampler_, &out, capacity,
                                         const_cast<const std::uint8_t**>(audioFrame_->extended_data),
                                         audioFrame_->nb_samples);
        ff_.av_frame_unref(audioFrame_);
        if (made <= 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(audioMutex_);
        // Sound nobody plays is not kept without end.
        const std::size_t room = limit > audioRing_.size() ? limit - audioRing_.size() : 0;
        const std::size_t bytes = std::min(room, static_cast<std::size_t>(made) * frameBytes);
        audioRing_.insert(audioRing_.end(), audioScratch_.begin(), audioScratch_.begin() + static_cast<std::ptrdiff_t>(bytes));
    }
    if (packet == nullptr) {
        std::lock_guard<std::mutex> lock(audioMutex_);
        audioEnded_ = true;
    }
}

bool FfmpegMovieStream::Convert(const AVFrame* frame, AVPixelFormat layout, std::int64_t pitch,
                                FrameBuffer& pixels)
{
    scaler_ = ff_.sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       info_.width, info_.height, layout, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        return false;
    }
    pixels.Resize(static_cast<std::size_t>(pitch * info_.height));
    std::uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(pitch), 0, 0, 0};
    return ff_.sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}

void FfmpegMovieStream::DropReadyLocked()
{
    for (ReadyFrame& frame : ready_) {
        spare_.push_back(std::move(frame.pixels));
    }
    ready_.clear();
}

void FfmpegMovieStream::PruneLocked(std::int64_t now)
{
    // A frame whose successor is due can never be shown: a late frame is skipped, never shown
    // after a newer one. The clock goes back only with a seek, which drops every ready frame.
    while (!ready_.empty()) {
        const bool successorDue = ready_.size() >= 2 ? ready_[1].time <= now : haveNext_ && nextTime_ <= now;
        if (!successorDue) {
            break;
        }
        spare_.push_back(std::move(ready_.front().pixels));
        ready_.pop_front();
    }
}

FfmpegMovieStream::Answer FfmpegMovieStream::EvaluateLocked()
{
    if (seekPending_ || seeking_) {
        return Answer::Wait;
    }
    const std::int64_t now = MovieTimeLocked();
    PruneLocked(now);
    if (!ready_.empty()) {
        return ready_.front().time <= now ? Answer::Show : Answer::NothingNew;
    }
    if (haveNext_) {
        return nextTime_ <= now ? Answer::Wait : Answer::NothingNew;
    }
    return decodeFailed_ ? Answer::Failed : Answer::End;
}

bool FfmpegMovieStream::TryAnswerLocked()
{
    if (requested_ == answered_) {
        return true;
    }
    switch (EvaluateLocked()) {
    case Answer::Show: {
        ReadyFrame frame = std::move(ready_.front());
        ready_.pop_front();
        {
            std::lock_guard<std::mutex> sampleLock(sampleMutex_);
            std::swap(sample_, frame.pixels);
        }
        spare_.push_back(std::move(frame.pixels));
        framesShown_.fetch_add(1);
        Complete(kUpdateDone);
        return true;
    }
    case Answer::NothingNew:
        if (!requestSync_) {
            return false;
        }
        Complete(kUpdateDone);
        return true;
    case Answer::Wait:
        return false;
    case Answer::End:
        ended_ = true;
        Complete(kUpdateEndOfStream);
        return true;
    case Answer::Failed:
        failed_ = true;
        Complete(kUpdateFailed);
        return true;
    }
    return false;
}

void FfmpegMovieStream::DecodeAheadLocked(std::unique_lock<std::mutex>& lock)
{
    const std::uint64_t generation = generation_;
    const AVPixelFormat layout = layout_;
    const std::int64_t pitch = pitch_;
    FrameBuffer pixels;
    if (!spare_.empty()) {
        pixels = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    ff_.av_frame_unref(candidate_);
    ff_.av_frame_move_ref(candidate_, lookahead_);
    const std::int64_t candidateTime = lookaheadTime_;
    const Decoded next = DecodeNext(lookahead_);
    haveLookahead_ = next == Decoded::Frame;
    if (haveLookahead_) {
        lookaheadTime_ = TimeOf(lookahead_);
    }
    lock.lock();
    const auto publishNext = [&] {
        haveNext_ = haveLookahead_;
        nextTime_ = lookaheadTime_;
        decodeFailed_ = decodeFailed_ || next == Decoded::Failed;
    };
    if (generation == generation_ && haveLookahead_ && lookaheadTime_ <= MovieTimeLocked()) {
        // Already late: the frame after it is due too, so this one is not converted at all.
        spare_.push_back(std::move(pixels));
        publishNext();
        return;
    }
    bool converted = false;
    if (generation == generation_) {
        lock.unlock();
        converted = Convert(candidate_, layout, pitch, pixels);
        lock.lock();
    }
    if (generation != generation_) {
        // A seek or a new layout came meanwhile: the seek decodes afresh.
        publishNext();
        return;
    }
    if (!converted) {
        haveNext_ = false;
        decodeFailed_ = true;
        return;
    }
    ready_.push_back(ReadyFrame{candidateTime, std::move(pixels)});
    publishNext();
}

void FfmpegMovieStream::SeekNow(std::int64_t time)
{
    const std::int64_t timestamp = ff_.av_rescale(time, AV_TIME_BASE, 10000000);
    readDeadline_ = RealMicroseconds() + ReadTimeoutMicroseconds();
    ff_.av_seek_frame(format_, -1, timestamp, AVSEEK_FLAG_BACKWARD);
    ff_.avcodec_flush_buffers(video_);
    if (audio_ != nullptr) {
        ff_.avcodec_flush_buffers(audio_);
        std::lock_guard<std::mutex> lock(audioMutex_);
        audioRing_.clear();
        audioEnded_ = false;
    }
    demuxEnded_ = false;
    ff_.av_frame_unref(lookahead_);
    const Decoded next = DecodeNext(lookahead_);
    haveLookahead_ = next == Decoded::Frame;
    if (haveLookahead_) {
        lookaheadTime_ = TimeOf(lookahead_);
    }
}

void FfmpegMovieStream::Complete(std::int32_t result)
{
    lastResult_ = result;
    answered_ = requested_;
    if (requestEvent_ != nullptr) {
        requestEvent_->Set();
    }
    changed_.notify_all();
}

void FfmpegMovieStream::ThreadMain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (seekPending_) {
            const std::int64_t target = seekTarget_;
            seekPending_ = false;
            seeking_ = true;
            lock.unlock();
            SeekNow(target);
            lock.lock();
            seeking_ = false;
            if (!seekPending_) {
                haveNext_ = haveLookahead_;
                nextTime_ = lookaheadTime_;
                decodeFailed_ = false;
            }
            changed_.notify_all();
            continue;
        }
        const bool idle = TryAnswerLocked();
        if (started_ && haveNext_ && ready_.size() < framesAhead_) {
            DecodeAheadLocked(lock);
            changed_.notify_all();
            continue;
        }
        if (!idle && !requestSync_) {
            changed_.wait_for(lock, kClockPoll);  // an asynchronous request waits for the clock
        } else {
            changed_.wait(lock);
        }
    }
}

}  // namespace

void SetDecodeTimeout(std::uint32_t milliseconds)
{
    g_decodeTimeoutMs = milliseconds;
}

std::unique_ptr<MovieStream> MovieStream::Open(std::string_view windowsPath, OpenFailure* failure)
{
    *failure = OpenFailure::CannotOpen;
    const std::optional<std::string> native = ResolveExistingPath(windowsPath);
    if (!native) {
        return nullptr;
    }
    // FFmpeg is loaded with the first movie; where it cannot be, no movie opens.
    const FfmpegFunctions* ff = LoadFfmpeg(nullptr);
    if (ff == nullptr) {
        return nullptr;
    }
    // FFmpeg's own messages would fill the terminal for every broken file; ours go to the log.
    static std::once_flag quiet;
    std::call_once(quiet, [ff] { ff->av_log_set_level(AV_LOG_QUIET); });
    auto stream = std::make_unique<FfmpegMovieStream>(*ff);
    if (!stream->OpenFile(*native, failure)) {
        return nullptr;
    }
    stream->StartThread();
    return stream;
}

}  // namespace platform::movie
