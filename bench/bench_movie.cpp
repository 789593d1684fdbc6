// Plays a 640x480 30 fps movie (3 s, MPEG-4, made by the ffmpeg command) into a 32-bit graphic
// through UpdateGraphicMovieFrame, frame by frame on a virtual clock, beside FFmpeg's own decode
// plus swscale of the same file in a plain loop.
//
// Both sides get the same work: the file opened with the options the movie stream uses, one
// decoder thread, every frame converted to BGR0 by a bicubic swscale, a destination made for
// each play and written with every frame. The two take 15 turns each, one after the other with
// the order swapped every turn, so that both see the same load. Reported: the ratio (peer time /
// ours) of the best turns and of the median turns, frames per second of both, and the processor
// time one second of movie costs each, all threads of the process counted.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_from_images.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/movies.h"
#include "platform/clock/clock.h"
#include "platform/paths/windows_paths.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 90;
constexpr double kMovieSeconds = 3.0;
constexpr std::uint64_t kFrameMicroseconds = 33334;
constexpr int kTurns = 15;

const std::filesystem::path& MovieFile()
{
    static const std::filesystem::path file = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvarin-bench-movie";
        std::filesystem::create_directories(folder);
        const std::filesystem::path path = folder / "m640.avi";
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=30:duration=3 -c:v mpeg4 -q:v 3 '" +
            path.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::abort();
        }
        return path;
    }();
    return file;
}

// Ours: the movie opened as a graphic and every frame brought into it at its time.
void PlayOurs(platform::VirtualClock& clock, const std::string& windowsName)
{
    const GraphicHandle graphic = LoadImageFileToGraphic(windowsName.c_str(), 1, 0, 0);
    if (graphic == -1) {
        std::abort();
    }
    RunGraphicMovie(graphic);
    for (int frame = 0; frame < kFrames; ++frame) {
        UpdateGraphicMovieFrame(graphic, 1);
        clock.AdvanceMicroseconds(kFrameMicroseconds);
    }
    DeleteGraphicImpl(graphic, 0);
}

// The peer: libavformat, libavcodec and swscale in a plain loop into a 32-bit buffer made for
// the play, the file opened with the options the movie stream gives.
void PlayPeer(const std::string& path)
{
    std::vector<std::uint8_t> out(std::size_t{kWidth} * kHeight * 4);
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "avi,mov,matroska,mpeg,mpegts,ogg,asf,flv,nut,ivf", 0);
    av_dict_set(&options, "probesize", "1048576", 0);
    av_dict_set(&options, "analyzeduration", "3000000", 0);
    av_dict_set(&options, "max_streams", "64", 0);
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(format, nullptr) < 0) {
        std::abort();
    }
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || codec == nullptr) {
        std::abort();
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[index]->codecpar);
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        std::abort();
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    int frames = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          kWidth, kHeight, AV_PIX_FMT_BGR0, SWS_BICUBIC, nullptr, nullptr, nullptr);
            std::uint8_t* planes[4] = {out.data(), nullptr, nullptr, nullptr};
            int strides[4] = {kWidth * 4, 0, 0, 0};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            av_frame_unref(frame);
            ++frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(context, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    benchmark::DoNotOptimize(out.data());
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    if (frames != kFrames) {
        std::abort();
    }
}

// Processor time of the whole process, every thread counted (the movie stream decodes on a
// thread of its own).
double ProcessCpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct Turn {
    double seconds = 0;
    double cpuSeconds = 0;
};

template <typename Play>
Turn Timed(Play play)
{
    using Clock = std::chrono::steady_clock;
    const double cpu = ProcessCpuSeconds();
    const auto start = Clock::now();
    play();
    Turn turn;
    turn.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    turn.cpuSeconds = ProcessCpuSeconds() - cpu;
    return turn;
}

double Best(std::vector<double> values)
{
    return *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The movie graphic must sample in the peer's layout, or the two would not do the same work.
void CheckOursWritesBgr0(const std::string& windowsName)
{
    const GraphicHandle graphic = LoadImageFileToGraphic(windowsName.c_str(), 1, 0, 0);
    const GraphicRecord* record = LookupGraphic(graphic);
    const MovieRecord* movie = record != nullptr ? LookupMovie(record->movie) : nullptr;
    if (movie == nullptr || movie->width != kWidth || movie->height != kHeight ||
        movie->frameImage.format.bytesPerPixel != 4) {
        std::abort();
    }
    DeleteGraphicImpl(graphic, 0);
}

void BM_Movie640x480At30(benchmark::State& state)
{
    const std::string path = MovieFile().string();
    const std::string windowsName = platform::NativePathToWindows(path).value();
    platform::VirtualClock clock(1000000);
    platform::ScopedClock installed(clock);
    SetLogFileDisabled(true);
    InstallDisplayOutput(&HeadlessDisplayOutput());
    ResetHeadlessDisplay();
    StartGraphicsSystem();
    CheckOursWritesBgr0(windowsName);
    std::vector<double> ours, peer, oursCpu, peerCpu;
    for (auto _ : state) {
        // One untimed play of each warms the file cache, the heap and the decoders.
        PlayOurs(clock, windowsName);
        PlayPeer(path);
        for (int turn = 0; turn < kTurns; ++turn) {
            Turn a, b;
            if (turn % 2 == 0) {
                a = Timed([&] { PlayOurs(clock, windowsName); });
                b = Timed([&] { PlayPeer(path); });
            } else {
                b = Timed([&] { PlayPeer(path); });
                a = Timed([&] { PlayOurs(clock, windowsName); });
            }
            ours.push_back(a.seconds);
            peer.push_back(b.seconds);
            oursCpu.push_back(a.cpuSeconds);
            peerCpu.push_back(b.cpuSeconds);
        }
    }
    EndGraphicsSystem();
    InstallDisplayOutput(nullptr);
    state.counters["ratio_best"] = Best(peer) / Best(ours);
    state.counters["ratio_median"] = Median(peer) / Median(ours);
    state.counters["ours_fps"] = kFrames / Median(ours);
    state.counters["peer_fps"] = kFrames / Median(peer);
    // Milliseconds of processor time per second of movie, the median turn of each.
    state.counters["ours_cpu_ms_per_movie_s"] = Median(oursCpu) * 1000 / kMovieSeconds;
    state.counters["peer_cpu_ms_per_movie_s"] = Median(peerCpu) * 1000 / kMovieSeconds;
    state.counters["ours_cpu_ms_best"] = Best(oursCpu) * 1000 / kMovieSeconds;
    state.counters["peer_cpu_ms_best"] = Best(peerCpu) * 1000 / kMovieSeconds;
}

}  // namespace

BENCHMARK(BM_Movie640x480At30)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
