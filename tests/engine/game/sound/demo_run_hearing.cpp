// The tone filter run over a recording in windows, and the run's judgement from what it heard.
#include "tests/engine/game/sound/demo_run_hearing.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include "tests/support/goertzel.h"
#include "tools/lib/demo_game_sounds.h"

namespace demo_run_hearing {
namespace {

// 44100 / 20 = 2205 samples, exactly 0.05 s per window.
constexpr std::size_t kWindow = kRate / 20;
constexpr double kWindowSeconds = static_cast<double>(kWindow) / kRate;

// The loudest of the lead-in and every looped note, so whichever note is playing in the window
// counts as the tune.
double TuneAmplitude(const std::vector<std::int16_t>& window)
{
    double loudest = testing_support::ToneAmplitude(window, toolkit::kDemoTuneLeadInHertz, kRate);
    for (const double hertz : toolkit::kDemoTuneNotesHertz) {
        loudest = std::max(loudest, testing_support::ToneAmplitude(window, hertz, kRate));
    }
    return loudest;
}

// Fixed to two decimals, for example 4.6 prints as "4.60 s", which is the form the faults and
// Describe match on.
std::string Seconds(double seconds)
{
    std::ostringstream text;
    text.precision(2);
    text << std::fixed << seconds << " s";
    return text.str();
}

}  // namespace

Heard Listen(const std::vector<std::int16_t>& samples)
{
    Heard heard;
    heard.seconds = static_cast<double>(samples.size()) / kRate;
    for (const std::int16_t sample : samples) {
        // The absolute value is taken in int, so a sample of -32768 becomes 32768 without
        // overflowing 16 bits.
        heard.loudestSample = std::max(heard.loudestSample, sample < 0 ? -static_cast<int>(sample) : sample);
    }
    bool chiming = false;
    bool tuneHolds = false;
    // Only whole windows are heard; a trailing part shorter than 2205 samples is dropped.
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
        const std::vector<std::int16_t> window(samples.begin() + static_cast<std::ptrdiff_t>(start),
                                               samples.begin() + static_cast<std::ptrdiff_t>(start + kWindow));
        const double at = static_cast<double>(start) / kRate;
        const double chime = testing_support::ToneAmplitude(window, toolkit::kDemoChimeHertz, kRate);
        // An onset is recorded only where the chime rises above kHeard. A 0.2 s chime spans about
        // four windows but counts once.
        if (chime > kHeard && !chiming) {
            heard.chimeOnsets.push_back(at);
        }
        chiming = chime > kHeard;
        const double tune = TuneAmplitude(window);
        heard.loudestTune = std::max(heard.loudestTune, tune);
        if (tune > kHeard) {
            // A firstTune of 0.0 marks the tune as not yet heard. The first loud window fixes it,
            // and tuneHolds then adds 0.05 s per window until the first quiet one. After a break
            // it never turns back on, so tuneHeldSeconds is only the first unbroken stretch.
            if (heard.firstTune == 0.0) {
                heard.firstTune = tune;
                heard.firstTuneAt = at;
                tuneHolds = true;
            }
            if (tuneHolds) {
                heard.tuneHeldSeconds += kWindowSeconds;
            }
        } else {
            tuneHolds = false;
        }
    }
    return heard;
}

std::vector<std::string> FaultsOfRun(const Heard& heard)
{
    std::vector<std::string> faults;
    if (heard.seconds <= 6.0) {
        faults.push_back("the recording holds " + Seconds(heard.seconds) + ", and " + std::to_string(kFrames) +
                         " map updates are seven seconds");
    }
    if (heard.loudestTune <= 4.0 * kHeard) {
        faults.push_back("the tune is never loud: " + std::to_string(heard.loudestTune) + " at most");
    }
    // The first window heard must be under three quarters of the loudest, or the tune started at
    // full strength.
    if (heard.firstTune >= 0.75 * heard.loudestTune) {
        faults.push_back("the tune does not fade in: " + std::to_string(heard.firstTune) +
                         " in the first window it is heard in, of " + std::to_string(heard.loudestTune));
    }
    if (heard.tuneHeldSeconds <= 4.5) {
        faults.push_back("the tune is heard for " + Seconds(heard.tuneHeldSeconds) +
                         " without a break: it must loop and its stream be refilled");
    }
    const std::vector<double>& chimes = heard.chimeOnsets;
    if (chimes.size() != static_cast<std::size_t>(kChimes)) {
        faults.push_back("chimes heard: " + std::to_string(chimes.size()) + ", where " + std::to_string(kFrames) +
                         " map updates hold three (at the 120th, 240th and 360th)");
    }
    // The checks below read the first and last onsets, so an empty list stops here.
    if (chimes.empty()) {
        return faults;
    }
    if (chimes.front() <= 1.5) {
        faults.push_back("the first chime comes at " + Seconds(chimes.front()) + ", before 120 map updates");
    }
    // A slow machine stretches the frames, never the sound: the recording lasts as long as the
    // run, so a gap may grow with it, up to half again 120 of the run's frames.
    const double longestGap = std::max(4.0, 1.5 * heard.seconds * 120.0 / kFrames);
    for (std::size_t i = 1; i < chimes.size(); ++i) {
        const double gap = chimes[i] - chimes[i - 1];
        if (gap <= 1.6 || gap >= longestGap) {
            faults.push_back("chime " + std::to_string(i + 1) + " comes " + Seconds(gap) + " after the one before");
        }
    }
    // The game's own timeline says where the run ends as heard: the tune plays on under every
    // chime. Any silence after the last one may be the program's end, which stops every sound at
    // once while the device goes on recording silence until it closes.
    const double tuneEnds = heard.firstTuneAt + heard.tuneHeldSeconds;
    // For example, a tune heard from its fade-in that breaks at 4.6 s ends before the chime at 6.0
    // s and is reported.
    if (tuneEnds < chimes.back()) {
        faults.push_back("the tune, heard from " + Seconds(heard.firstTuneAt) + ", breaks at " + Seconds(tuneEnds) +
                         ", before the chime at " + Seconds(chimes.back()));
    }
    return faults;
}

// A list of no faults leaves only the summary line.
std::string Describe(const Heard& heard, const std::vector<std::string>& faults)
{
    std::ostringstream text;
    text << "recorded " << Seconds(heard.seconds) << "; the tune from " << Seconds(heard.firstTuneAt) << " for "
         << Seconds(heard.tuneHeldSeconds) << " (first " << heard.firstTune << ", loudest " << heard.loudestTune
         << "); chimes at";
    for (const double onset : heard.chimeOnsets) {
        text << ' ' << Seconds(onset);
    }
    if (heard.chimeOnsets.empty()) {
        text << " none";
    }
    for (const std::string& fault : faults) {
        text << "\n  " << fault;
    }
    return text.str();
}

}  // namespace demo_run_hearing
