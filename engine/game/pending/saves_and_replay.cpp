// The save manager's and replay's stand-in.
#include "engine/game/pending/saves_and_replay.h"

void ResetSaveManager() {}
void ResetReplayRecord() {}
bool ReplayPlaying() { return false; }
bool ReplayEnded() { return false; }
void ClearReplayFlags() {}
std::int32_t ReplayFrameCount() { return 0; }
