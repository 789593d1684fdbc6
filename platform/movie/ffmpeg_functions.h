// The FFmpeg functions the movie stream calls, loaded with the first movie opened: the program
// does not link FFmpeg, so a game without movies never loads its libraries. The libraries'
// headers still give the types, the macros and each function's exact type.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::movie {

// Each function with the library that defines it.
#define KELVARIN_FFMPEG_FUNCTIONS(X)           \
    X(AVUTIL, av_channel_layout_compare)       \
    X(AVUTIL, av_channel_layout_copy)          \
    X(AVUTIL, av_channel_layout_default)       \
    X(AVUTIL, av_channel_layout_uninit)        \
    X(AVUTIL, av_dict_free)                    \
    X(AVUTIL, av_dict_set)                     \
    X(AVUTIL, av_frame_alloc)                  \
    X(AVUTIL, av_frame_free)                   \
    X(AVUTIL, av_frame_move_ref)               \
    X(AVUTIL, av_frame_unref)                  \
    X(AVUTIL, av_log_set_level)                \
    X(AVUTIL, av_rescale)                      \
    X(AVUTIL, av_rescale_q)                    \
    X(AVCODEC, av_packet_alloc)                \
    X(AVCODEC, av_packet_free)                 \
    X(AVCODEC, av_packet_unref)                \
    X(AVCODEC, avcodec_alloc_context3)         \
    X(AVCODEC, avcodec_flush_buffers)          \
    X(AVCODEC, avcodec_free_context)           \
    X(AVCODEC, avcodec_open2)                  \
    X(AVCODEC, avcodec_parameters_to_context)  \
    X(AVCODEC, avcodec_receive_frame)          \
    X(AVCODEC, avcodec_send_packet)            \
    X(AVFORMAT, av_find_best_stream)           \
    X(AVFORMAT, av_read_frame)                 \
    X(AVFORMAT, av_seek_frame)                 \
    X(AVFORMAT, avformat_alloc_context)        \
    X(AVFORMAT, avformat_close_input)          \
    X(AVFORMAT, avformat_find_stream_info)     \
    X(AVFORMAT, avformat_open_input)           \
    X(SWRESAMPLE, swr_alloc_set_opts2)         \
    X(SWRESAMPLE, swr_convert)                 \
    X(SWRESAMPLE, swr_free)                    \
    X(SWRESAMPLE, swr_get_out_samples)         \
    X(SWRESAMPLE, swr_init)                    \
    X(SWSCALE, sws_freeContext)                \
    X(SWSCALE, sws_getCachedContext)           \
    X(SWSCALE, sws_scale)

// One member per function, named as the function.
struct FfmpegFunctions {
#define KELVARIN_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    KELVARIN_FFMPEG_FUNCTIONS(KELVARIN_FFMPEG_MEMBER)
#undef KELVARIN_FFMPEG_MEMBER
};

// The table, loaded by the first call (thread-safe); null when a library or a function is
// missing, with `*error` (when given) saying which.
const FfmpegFunctions* LoadFfmpeg(std::string* error);

}  // namespace platform::movie
