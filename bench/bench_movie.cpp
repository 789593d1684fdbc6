// Plays a 640x480 30 fps movie (3 s, MPEG-4, made by the ffmpeg command) into a 32-bit graphic
// through UpdateGraphicMovieFrame, frame by frame on a virtual clock, beside FFmpeg's own decode
// plus swscale of the same file in a plain loop. Reports the ratio (peer time / ours) and what
// one second of movie costs each in processor time.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "media/core/log.h"
#include "media/display/display_driver.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_from_images.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/movies.h"
#include "platform/clock/clock.h"
#include "platform/paths/windows_paths.h"

namespace {

constexpr int kFrames = 90;
constexpr double kMovieSeconds = 3.0;
constexpr std::uint64_t kFrameMicroseconds = 33334;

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

// The peer: libavformat, libavcodec and swscale in a plain loop into one 32-bit buffer.
void PlayPeer(const std::string& path, std::vector<std::uint8_t>& out)
{
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[index]->codecpar);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    out.resize(640 * 480 * 4);
    const auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          640, 480, AV_PIX_FMT_BGR0, SWS_BICUBIC, nullptr, nullptr, nullptr);
            std::uint8_t* planes[4] = {out.data(), nullptr, nullptr, nullptr};
            int strides[4] = {640 * 4, 0, 0, 0};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            av_frame_unref(frame);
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
}

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void BM_Movie640x480At30(benchmark::State& state)
{
    const std::string path = MovieFile().string();
    const std::string windowsName = platform::NativePathToWindows(path).value();
    platform::VirtualClock clock(1000000);
    platform::ScopedClock installed(clock);
    SetLogFileDisabled(true);
    InstallDisplayDriver(nullptr);
    StartGraphicsSystem();
    using Clock = std::chrono::steady_clock;
    std::vector<std::uint8_t> out;
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        const double ca = CpuSeconds();
        PlayOurs(clock, windowsName);
        const auto b = Clock::now();
        const double cb = CpuSeconds();
        PlayPeer(path, out);
        const auto c = Clock::now();
        const double cc = CpuSeconds();
        ours += std::chrono::duration<double>(b - a).count();
        theirs += std::chrono::duration<double>(c - b).count();
        oursCpu += cb - ca;
        theirsCpu += cc - cb;
    }
    EndGraphicsSystem();
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_fps"] = kFrames * n / ours;
    state.counters["peer_fps"] = kFrames * n / theirs;
    state.counters["ratio"] = theirs / ours;
    state.counters["ours_cpu_per_movie_s"] = oursCpu / n / kMovieSeconds;
    state.counters["peer_cpu_per_movie_s"] = theirsCpu / n / kMovieSeconds;
}

}  // namespace

BENCHMARK(BM_Movie640x480At30)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
