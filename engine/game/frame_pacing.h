// The frame loop's pacing: after each frame it decides how long to wait and whether the next
// frame is drawn, holding 60 frames per second (times the frame factor) and letting a late loop
// catch up by running at most two frames in a row undrawn. Used by the main loop.
#pragma once

#include <cstdint>

// The time the pacing reads and spends: the library's clock and its pumping wait in the game,
// a virtual clock in tests.
class PacingTime {
public:
    virtual ~PacingTime() = default;
    virtual std::uint32_t Now() = 0;
    virtual void Wait(std::int32_t milliseconds) = 0;
};

// The scene's pacing fields (milliseconds).
struct FramePacing {
    std::uint8_t drawThisFrame = 1;
    std::uint32_t lastStart = 0;
    std::int32_t budgetFrame = 17;
    std::int32_t budgetNominal = 17;
    std::int32_t budgetThree = 50;
    std::int32_t recent1 = 17, recent2 = 17, recent3 = 17;
    // Locals of one main-loop run.
    std::int32_t debt = 0;
    std::int32_t skipRun = 0;
    // The even schedule an on-time loop waits to: frame ends `scheduleThirds` thirds of a
    // millisecond after `scheduleAnchor`, each frame a third of the three-frame budget later.
    std::uint32_t scheduleAnchor = 0;
    std::int64_t scheduleThirds = 0;
};

// x + 0.5 truncated toward zero.
std::int32_t RoundHalfUp(double x);

// The main loop's entry: budgets from the frame factor, the clock, no debt.
void BeginPacing(FramePacing& pacing, std::int32_t frameFactor, PacingTime& clock);

// What the pass knows about the frame just run.
struct PacingPass {
    std::int32_t frameFactor = 1;
    bool slowTime = false;          // the hero's slow time: every budget counts three times
    bool slowTimeFirstFrame = false;  // its ramp is exactly 1
    bool replayPlaying = false;
    bool fastForwardHeld = false;   // F4 during replay playback
};

// The pacing after one frame: budgets for replay, debt, the wait when on time, the draw
// decision for the next frame. The speed factor changes only during replay playback. An
// on-time frame waits to the next point of an even schedule (three frames to the three-frame
// budget), so the intervals stay even after a long frame; a frame that ends past its point
// starts the schedule anew from its end rather than hurrying the frames after it.
void PaceAfterFrame(FramePacing& pacing, const PacingPass& pass, float& speedFactor, PacingTime& clock);
