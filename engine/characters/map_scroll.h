// The view's scroll and the map shake of the current map. Positions are precise units (1/64
// pixel). Values from scripts never overflow: sums are taken in 64 bits, a looping axis keeps
// the low 32 bits as a 32-bit sum would, a bounded axis is clamped as the steps say and then
// held in the 32-bit range, and distances are held at most INT_MAX.
#pragma once

#include <cstdint>

class CurrentMap;

// Move the view by `step` units. A looping axis moves freely; otherwise right and down stop at
// the map's far edge less the screen (negative on a map smaller than the screen, and a move
// then sets the view there), left and up stop at 0.
void ScrollRight(CurrentMap& map, std::int32_t step);
void ScrollLeft(CurrentMap& map, std::int32_t step);
void ScrollDown(CurrentMap& map, std::int32_t step);
void ScrollUp(CurrentMap& map, std::int32_t step);

// Starts a scroll by (deltaX, deltaY) units: directions by the signs (6 right when deltaX > 0,
// else 4; 2 down when deltaY > 0, else 8), the distances, and per axis a step of 1500 x k,
// k = trunc(|delta| x 2^(speed + 1) / length), at least 1, for speed 0 to 7 (below 0 counts as
// 0). Speed 8 and above steps the whole remaining distance (at least 1). A request of length 0
// has nothing to go and ends.
void SetMapScroll(CurrentMap& map, std::int32_t deltaX, std::int32_t deltaY, std::int32_t speed);
// True while a scroll request has distance left on either axis.
bool IsMapScrolling(const CurrentMap& map);
// One frame of the scroll request (the last step is not shortened).
void StepMapScroll(CurrentMap& map);

// Starts the shake on one axis (kind 1 x, kind 0 y; others do nothing): amplitude 2^a, speed
// 2^s (exponents outside 0 to 15 are taken as the nearest of them), `frames` + 1 frames
// (at most INT_MAX), direction +1.
void StartMapShake(CurrentMap& map, std::int32_t kind, std::int32_t amplitudeExp, std::int32_t speedExp,
                   std::int32_t frames);
// Both axes run out of frames; their phases swing back to 0.
void StopMapShake(CurrentMap& map);
// One frame of both axes (x first): the phase swings between -128 x A and 128 x A while frames
// remain, then on until it reaches 0.
void UpdateMapShake(CurrentMap& map);
// The shake offsets in pixels from the phases: (S x phase) / 32 / 64, S the shake scale.
void UpdateShakeOffsets(CurrentMap& map);
