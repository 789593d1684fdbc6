// The wait for the vertical blank before a present, timed from the frame measured at the last
// mode change, and the library clock under the stand-in's raster.
#pragma once

#include <cstdint>

namespace platform::ddraw {
struct CapabilityProfile;
}

// Waits for the next blank: a present that comes early in the frame sleeps in 1 ms steps
// through two thirds of it first. Returns the millisecond clock it stores as the last blank.
std::uint32_t WaitVerticalBlank();
// Puts the library clock under the raster: on a test clock each poll moves time by 1 ms, and
// the wait for the blank sleeps on it to the blank's start.
void UseLibraryClockForRaster(platform::ddraw::CapabilityProfile* profile);
