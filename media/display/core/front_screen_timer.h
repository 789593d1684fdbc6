// The front-screen timer: with the temporary-primary option, draws go to a temporary primary
// surface and this timer copies it to the screen every 17 ms. The draw-target selection arms
// and kills it; the message pump runs it under the API lock.
#pragma once

#include <cstdint>

constexpr std::uint32_t kFrontScreenTimerId = 32767;
constexpr std::uint32_t kFrontScreenTimerPeriod = 17;  // ms

// The copy the timer makes (the DirectDraw back end installs it; null: nothing to copy).
void SetFrontScreenCopy(int (*copyTempPrimaryToScreen)());
void ArmFrontScreenTimer();
void KillFrontScreenTimer();
bool IsFrontScreenTimerArmed();
// Runs the timer when it is due: kills it and, while the primary surface exists, copies and
// arms it again. Returns 1 when it ran.
int RunFrontScreenTimer();
