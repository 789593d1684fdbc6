// Stand-in for the reset of the sound manager until the sound manager exists. Its whole work
// then is deleting every library sound (DeleteAllSoundHandles with 0), which is not linked in
// yet either, so for now it does nothing. The sound manager replaces it with a reset in place,
// never a new manager under a frame that holds the old one.
#pragma once

void ResetSoundManager();
