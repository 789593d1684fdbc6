// What the screen-mode change measures: which copy between screen surfaces is faster, and how
// long one frame of the display lasts, from which the vertical-blank wait takes its limit.
#pragma once

// Eight copies each way from the screen into work surface 1; sets the BitBlt-faster flag.
void MeasureCopyTiming();
// Refresh rate, frame time and wait limit; without DirectDraw drawing 60 Hz and no limit.
// The raster is read on a clock of the measurement's own that each poll moves on, so the
// measurement takes no real time; every poll loop gives up after 100 ms of that clock, so a
// stalled raster cannot hold the program.
void MeasureFrameTime();
