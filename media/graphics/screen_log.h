// The on-screen log: 80 lines of up to 255 bytes that the present routines draw over the frame
// while it is enabled. Nothing in the program enables it or writes lines; the library start and
// end set it up and take it down.
#pragma once

#include "media/graphics/graphics_api.h"

// Clears the buffer, disables drawing, makes the log's font (the default face at 16 pixels,
// thickness 4, watched for loss) and notes the log as running. 0; a font that cannot be made
// leaves the handle -1, which only matters to drawing, and nothing draws the log.
int InitScreenLog();
// Ends a running on-screen log, deleting its font unless the font system already has; tolerates
// one never started.
void EndScreenLog();

bool IsScreenLogEnabled();
// Draws the log's lines, one per 16 pixels from the top, in white with the log's font (made
// again first when it was lost), under the current draw settings. 0, or -1 while not running.
int DrawScreenLog();
// What a present does while the log is on: the whole screen as the draw area, no blending and
// no bright colour for DrawScreenLog, then the caller's draw area, blend and bright colour back.
int DrawScreenLogOverScreen();
// The switch and the lines, for whoever debugs the program (nothing in it writes them): a line
// index outside 0..79 is ignored, a longer text is cut to 255 bytes.
void SetScreenLogEnabled(bool enabled);
void SetScreenLogLine(int index, const char* text);
bool IsScreenLogRunning();
FontHandle GetScreenLogFont();
