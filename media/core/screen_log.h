// The on-screen log: 80 lines of up to 255 bytes that the present routines would draw while
// enabled. Nothing in the program enables it or writes lines; it exists for the library start
// and end, which set it up and take it down.
#pragma once

#include "media/media.h"

// Clears the buffer, disables drawing and notes the log as running. 0. Its font is made by the
// font system, which does not exist yet: the handle stays -1 until then.
int InitScreenLog();
// Ends a running on-screen log (deleting its font once fonts exist); tolerates one never started.
void EndScreenLog();

bool IsScreenLogEnabled();
bool IsScreenLogRunning();
FontHandle GetScreenLogFont();
