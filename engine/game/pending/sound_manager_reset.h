// Stand-in for the reset of the sound manager until the sound manager exists: its whole work
// then is deleting every library sound, which this does. The sound manager replaces it with a
// reset in place, never a new manager under a frame that holds the old one.
#pragma once

void ResetSoundManager();
