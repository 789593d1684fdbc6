// The strength of one tone in a run of samples (the Goertzel filter): how the sound tests tell
// a tune from an effect in what a device rendered, without a whole spectrum.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace testing_support {

// About the amplitude (in sample units) of the `hertz` tone in `samples` at `rate` samples a
// second; 0 for no samples.
inline double ToneAmplitude(const std::vector<std::int16_t>& samples, double hertz, double rate = 44100.0)
{
    if (samples.empty()) {
        return 0.0;
    }
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hertz / rate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt(power > 0.0 ? power : 0.0) / static_cast<double>(samples.size());
}

// The left channel of interleaved 16-bit little-endian stereo bytes.
inline std::vector<std::int16_t> LeftChannel(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::int16_t> left;
    left.reserve(bytes.size() / 4);
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        left.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
    }
    return left;
}

}  // namespace testing_support
