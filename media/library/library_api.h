// The library's start and end as the engine calls them.
#pragma once

// ---- Library start and end -------------------------------------------------------------
// Starts the whole library in its fixed order; -1 when a step fails, in which case whatever had
// started is ended again, so the caller needs no clean-up.
int InitLibrary();
// Ends every service, closes every file, archive and library thread, and restores the start
// directory. Always 0.
int EndLibrary();
