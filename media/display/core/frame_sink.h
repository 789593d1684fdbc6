// The window's frame sink as the display's start and end use it: the platform output's start
// when a screen mode is set up, its end when the display ends.
#pragma once

// 0, or -1 when the output cannot show frames of the current mode.
int StartFrameSink();
void EndFrameSink();
