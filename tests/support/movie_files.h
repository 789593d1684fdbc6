// Movie files for the tests, made at test time by the ffmpeg command: the test pattern at a
// given size and rate with a tone, its frames as FFmpeg itself decodes them, and broken ones.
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
