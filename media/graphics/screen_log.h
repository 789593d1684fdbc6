// The on-screen log: 80 lines of up to 255 bytes that the present routines would draw while
// enabled. Nothing in the program enables it or writes lines; it exists for the library start
// and end, which set it up and take it down.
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
bool IsScreenLogRunning();
FontHandle GetScreenLogFont();
