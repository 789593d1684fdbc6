// What a recording of the built program on the demo's start map holds of its tune and its chime,
// and whether that is the run as a player must hear it. The sound test of the built program judges
// its recordings with it; a table of recordings made in a test shows the judgement fails on the
// faults it is there for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo_run_hearing {

// The device's rate: the recordings are 16-bit stereo at this rate.
inline constexpr int kRate = 44100;
// Tone amplitudes (in sample units) above this are heard, below the quiet one are not there.
inline constexpr double kHeard = 400.0;
inline constexpr double kQuiet = 60.0;
// The run's length in map updates: seven seconds, so the tune must outlast the four seconds its
// stream's first fill holds by enough to hear a stop after that first fill. The chime comes at the
// 120th, 240th and 360th.
inline constexpr int kFrames = 420;
inline constexpr int kChimes = 3;

struct Heard {
    std::vector<double> chimeOnsets;  // seconds into the output where each chime starts
    double loudestTune = 0.0;         // the strongest tune note in any window
    double firstTune = 0.0;           // the tune in the first window it is heard in
    double firstTuneAt = 0.0;         // seconds into the output where it is first heard
    double tuneHeldSeconds = 0.0;     // how long it is heard without a break from there
    int loudestSample = 0;
    double seconds = 0.0;
};

// What one channel of a recording, `samples` at kRate a second, holds of the tune and the chime,
// listened to in windows of a twentieth of a second.
Heard Listen(const std::vector<std::int16_t>& samples);

// What is wrong with a run of kFrames map updates heard as `heard`, one line each; none when the
// tune rises out of silence and plays on without a break to the last chime at least, past its
// stream's first fill, and the three chimes come, the first after 120 map updates and each about
// two seconds after the one before. The end is the game's own timeline, not the recording's: a starved
// process records silence while its device closes, for as long as its end takes.
std::vector<std::string> FaultsOfRun(const Heard& heard);

// `heard` in one line, then each of `faults` on a line of its own, for a failure's message.
std::string Describe(const Heard& heard, const std::vector<std::string>& faults);

}  // namespace demo_run_hearing
