// The GL driver's disk cache of compiled shaders, turned off before the video loads the driver:
// the video's start calls it.
#pragma once

namespace platform {

// Turns the driver's shader disk cache off unless the player set its switch, under either name
// the driver reads. Before the GL library loads and while the process runs one thread.
void TurnShaderDiskCacheOff();

}  // namespace platform
