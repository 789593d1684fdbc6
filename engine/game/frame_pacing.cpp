// The pacing of one main-loop pass.
#include "engine/game/frame_pacing.h"

namespace {

// Clock differences wrap at 32 bits as the clock does.
std::int32_t Since(std::uint32_t now, std::uint32_t start)
{
    return static_cast<std::int32_t>(now - start);
}

// The wait to the frame's point on the even schedule, which moves on by one frame. Waiting until
// the last three frames add up to the three-frame budget, the way the average is usually kept,
// holds any three-frame pattern a single long frame starts (25, 8 and 17 ms after one late frame,
// for ever): the sum stays right while the intervals judder. The schedule keeps the same
// average with even intervals (16, 17 and 17 ms at 60 frames per second).
std::int32_t ScheduledWait(FramePacing& pacing, std::int32_t m, std::uint32_t now)
{
    pacing.scheduleThirds += std::int64_t{m} * pacing.budgetThree;
    const std::int64_t whole = pacing.scheduleThirds / 3;
    const std::uint32_t point = pacing.scheduleAnchor + static_cast<std::uint32_t>(whole);
    pacing.scheduleAnchor = point;
    pacing.scheduleThirds -= whole * 3;
    const std::int32_t wait = Since(point, now);
    return wait > 0 ? wait : 0;
}

void RestartSchedule(FramePacing& pacing, std::uint32_t now)
{
    pacing.scheduleAnchor = now;
    pacing.scheduleThirds = 0;
}

}  // namespace

std::int32_t RoundHalfUp(double x)
{
    return static_cast<std::int32_t>(x + 0.5);
}

void BeginPacing(FramePacing& pacing, std::int32_t frameFactor, PacingTime& clock)
{
    pacing.lastStart = clock.Now();
    pacing.budgetFrame = RoundHalfUp(16.0 * frameFactor);
    pacing.budgetNominal = RoundHalfUp(16.6 * frameFactor);
    pacing.budgetThree = RoundHalfUp(16.6 * frameFactor * 3);
    pacing.recent1 = pacing.recent2 = pacing.recent3 = RoundHalfUp(16.6 * frameFactor);
    pacing.debt = 0;
    pacing.skipRun = 0;
    RestartSchedule(pacing, pacing.lastStart);
}

void PaceAfterFrame(FramePacing& pacing, const PacingPass& pass, float& speedFactor, PacingTime& clock)
{
    const std::int32_t m = pass.slowTime ? 3 : 1;
    if (pass.slowTime && pass.slowTimeFirstFrame) {
        pacing.recent1 *= 3;
        pacing.recent2 *= 3;
        pacing.recent3 *= 3;
    }
    if (pass.replayPlaying) {
        if (pass.fastForwardHeld) {
            speedFactor = 0.01f;
            pacing.budgetFrame = 1;
            pacing.budgetThree = RoundHalfUp(3.0 * pass.frameFactor);
        } else {
            speedFactor = 1.0f;
            pacing.budgetFrame = pacing.budgetNominal;
            pacing.budgetThree = RoundHalfUp(16.6 * pass.frameFactor * 3);
        }
    }
    const std::int32_t late = Since(clock.Now(), pacing.lastStart) - m * pacing.budgetFrame;
    pacing.debt += late > 0 ? late : 0;
    if (pacing.drawThisFrame == 0) {
        pacing.debt = Since(clock.Now(), pacing.lastStart) - pacing.budgetFrame;
    }
    pacing.recent3 = pacing.recent2;
    pacing.recent2 = pacing.recent1;
    pacing.recent1 = Since(clock.Now(), pacing.lastStart);
    bool onSchedule = false;
    if (pacing.debt < 1) {
        if (pacing.drawThisFrame == 1) {
            const std::int32_t wait = ScheduledWait(pacing, m, clock.Now());
            onSchedule = wait > 0;
            clock.Wait(wait);
            pacing.recent1 += wait;
        }
        pacing.skipRun = 0;
        pacing.drawThisFrame = 1;
    } else {
        pacing.drawThisFrame = 0;
        pacing.skipRun += 1;
        if (pacing.skipRun > 2) {
            pacing.drawThisFrame = 1;
            pacing.skipRun = 0;
            pacing.debt = 0;
        }
    }
    pacing.lastStart = clock.Now();
    if (!onSchedule) {
        RestartSchedule(pacing, pacing.lastStart);
    }
}
