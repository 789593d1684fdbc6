// Movie files for the tests, made at test time by the ffmpeg command: the test pattern at a
// given size and rate with a tone, one whose sound changes its layout or rate part-way, its
// frames as FFmpeg itself decodes them, and broken ones.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace testing_support {

// Runs ffmpeg with `arguments` (quiet, overwriting); true when it succeeded.
inline bool RunFfmpeg(const std::string& arguments)
{
    const std::string command = "ffmpeg -nostdin -v error -y " + arguments + " >/dev/null 2>&1";
    return RunShell(command) == 0;
}

// The test pattern of `seconds` seconds at `size` ("64x48") and `rate` frames per second with a
// 440 Hz tone, MPEG-4 video and PCM sound in AVI; true when made.
inline bool MakeTestMovie(const std::filesystem::path& file, const std::string& size = "64x48", int rate = 10,
                          int seconds = 2, bool sound = true)
{
    const std::string duration = std::to_string(seconds);
    std::string arguments = "-f lavfi -i testsrc=size=" + size + ":rate=" + std::to_string(rate) + ":duration=" + duration;
    if (sound) {
        arguments += " -f lavfi -i sine=frequency=440:sample_rate=22050:duration=" + duration + " -c:a pcm_s16le";
    }
    arguments += " -c:v mpeg4 -q:v 2 -shortest '" + file.string() + "'";
    return RunFfmpeg(arguments);
}

// How a movie's sound is made: its sample rate and channel count.
struct MovieSound {
    int rate = 22050;
    int channels = 1;
};

// A movie whose sound changes part-way: `seconds` of the test pattern (64x48, 10 frames a second)
// with a 440 Hz tone as `before`, then as many seconds with the tone as `after`. MPEG-2 video and
// MP2 sound in an MPEG transport stream: two streams written one after the other, the second's
// clock going on from the first's, so one movie carries sound frames of both kinds. True when
// made.
inline bool MakeMovieWhoseSoundChanges(const std::filesystem::path& file, MovieSound before, MovieSound after,
                                       int seconds = 1)
{
    const std::string duration = std::to_string(seconds);
    const auto piece = [&](const MovieSound& sound, int offset, const std::filesystem::path& to) {
        return RunFfmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=" + duration +
                         " -f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(sound.rate) +
                         ":duration=" + duration + " -ac " + std::to_string(sound.channels) +
                         " -c:v mpeg2video -q:v 2 -c:a mp2 -output_ts_offset " + std::to_string(offset) + " -f mpegts '" +
                         to.string() + "'");
    };
    const std::filesystem::path first = file.string() + ".1.ts";
    const std::filesystem::path second = file.string() + ".2.ts";
    bool made = piece(before, 0, first) && piece(after, seconds, second);
    if (made) {
        std::ofstream out(file, std::ios::binary);
        for (const std::filesystem::path& part : {first, second}) {
            std::ifstream in(part, std::ios::binary);
            out << in.rdbuf();
        }
        made = static_cast<bool>(out.flush());
    }
    std::error_code ignored;
    std::filesystem::remove(first, ignored);
    std::filesystem::remove(second, ignored);
    return made;
}

// Every frame of a movie as FFmpeg decodes it, in `pixelFormat` (e.g. "bgr0"): the bytes of all
// frames one after the other; empty when ffmpeg failed.
inline std::vector<std::uint8_t> DecodeWithFfmpeg(const std::filesystem::path& movie, const std::string& pixelFormat)
{
    const std::filesystem::path raw = movie.string() + "." + pixelFormat + ".raw";
    if (!RunFfmpeg("-i '" + movie.string() + "' -f rawvideo -pix_fmt " + pixelFormat + " '" + raw.string() + "'")) {
        return {};
    }
    std::ifstream in(raw, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
