// The Direct3D draw target: pointing the current device at the front or back screen or at a
// drawable graphic (suspending 3D drawing for a graphic in system memory), and clearing a
// texture-graphic target. Called by the graphics core's target selection and clear.
#pragma once

#include <cstdint>

// 0 (also without Direct3D), -1 when the target cannot be drawn on by the device.
int SetDrawTargetD3D(std::int32_t target);
// 0 when done or when a screen or a non-texture graphic is the target; -1 without Direct3D or
// when the target graphic has no valid first piece.
int ClearDrawTargetD3D();
