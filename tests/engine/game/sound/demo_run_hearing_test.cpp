// The sound test's judgement of a run, on recordings made here as the demo's start map sounds: the
// tune's lead-in and looped notes rising out of silence and the chime's fifth of a second of its
// own tone. A whole run passes, and so does a starved one whose device records seconds of silence
// while it closes; a sound output that stops part-way fails, however much came first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/game/sound/demo_run_hearing.h"
#include "tools/lib/demo_game_sounds.h"

namespace demo_run_hearing_test {
namespace {

using namespace demo_run_hearing;

constexpr double kLoud = 3000.0;

struct Recording {
    double seconds = 7.06;
    double tuneFrom = 0.3;     // its fade-in starts here
    double fadeSeconds = 1.0;  // 0: at full strength at once
    std::vector<double> chimes{2.0, 4.0, 6.0};
    double soundEndsAt = 7.0;                            // silence from here: the program's end
    double tuneEndsAt = 1e9;                             // the tune's stream alone stops here
    std::optional<std::pair<double, double>> tuneBreak;  // the tune silent from, to
};

double Sine(double hertz, double seconds)
{
    return std::sin(2.0 * std::numbers::pi * hertz * seconds);
}

// The tune's note at `t` seconds into it: the lead-in, then the notes looped, a quarter second
// each.
double TuneHertz(double t)
{
    const double leadIn = toolkit::kDemoTuneLoopStartMs / 1000.0;
    if (t < leadIn) {
        return toolkit::kDemoTuneLeadInHertz;
    }
    const auto notes = std::size(toolkit::kDemoTuneNotesHertz);
    return toolkit::kDemoTuneNotesHertz[static_cast<std::size_t>((t - leadIn) / 0.25) % notes];
}

std::vector<std::int16_t> Make(const Recording& r)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(r.seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (t >= r.soundEndsAt) {
            break;
        }
        double value = 0.0;
        const bool broken = r.tuneBreak && t >= r.tuneBreak->first && t < r.tuneBreak->second;
        if (t >= r.tuneFrom && t < r.tuneEndsAt && !broken) {
            const double rise = r.fadeSeconds > 0.0 ? std::min(1.0, (t - r.tuneFrom) / r.fadeSeconds) : 1.0;
            value += kLoud * rise * Sine(TuneHertz(t - r.tuneFrom), t);
        }
        for (const double chime : r.chimes) {
            if (t >= chime && t < chime + toolkit::kDemoChimeMs / 1000.0) {
                value += kLoud * Sine(toolkit::kDemoChimeHertz, t);
            }
        }
        samples[i] = static_cast<std::int16_t>(value);
    }
    return samples;
}

TEST(DemoRunHearing, AWholeOrStarvedRunPassesAndAnOutputThatStopsPartWayFails)
{
    Recording whole;
    // The chimes stretched, the device closing for seconds after the game's end.
    Recording starved;
    starved.seconds = 13.0;
    starved.chimes = {2.9, 5.8, 8.8};
    starved.soundEndsAt = 9.8;
    Recording afterSecondChime;
    afterSecondChime.soundEndsAt = 5.0;
    Recording silentFrom5_5;  // the disk output written as silence from 5.5 s of 7.06 s
    silentFrom5_5.soundEndsAt = 5.5;
    Recording afterFirstChime;
    afterFirstChime.soundEndsAt = 2.6;
    Recording tuneStops;  // the chimes go on
    tuneStops.tuneEndsAt = 5.2;
    Recording tuneBreaks;
    tuneBreaks.tuneBreak = {{4.6, 4.9}};
    Recording noFade;
    noFade.fadeSeconds = 0.0;

    struct Case {
        const char* what;
        Recording recording;
        const char* fault;  // a part of the fault said; none for a run that passes
    };
    const Case cases[] = {
        {"a whole run", whole, nullptr},
        {"a starved run", starved, nullptr},
        {"the sound stops after the second chime", afterSecondChime, "chimes heard: 2,"},
        {"the output silent from 5.5 s", silentFrom5_5, "chimes heard: 2,"},
        {"the sound stops after the first chime", afterFirstChime, "chimes heard: 1,"},
        {"the tune stops, the chimes go on", tuneStops, "before the chime at 6.00 s"},
        {"the tune breaks between the chimes", tuneBreaks, "breaks at 4.6"},
        {"no fade-in", noFade, "does not fade in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Heard heard = Listen(Make(c.recording));
        const std::vector<std::string> faults = FaultsOfRun(heard);
        const std::string said = Describe(heard, faults);
        if (c.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << said;
        } else {
            bool found = false;
            for (const std::string& fault : faults) {
                found = found || fault.find(c.fault) != std::string::npos;
            }
            EXPECT_TRUE(found) << said;
        }
    }
}

}  // namespace
}  // namespace demo_run_hearing_test
