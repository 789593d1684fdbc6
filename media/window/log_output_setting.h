// The log-file switch among the settings the engine makes before the library starts. The log
// keeps its inverse as its no-log flag, so switching the log off before the start keeps the
// log file from ever being created.
#pragma once

// Writes the log file from now on when `enabled` is non-zero, nothing when it is 0; without
// taking the API lock (the body of the public SetLogFileOutput). 0.
int SetLogFileOutputImpl(int enabled);
