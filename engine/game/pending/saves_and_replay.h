// Stand-in for the save manager and replay until they exist: a new cycle's save manager and
// replay record hold nothing, and replay never plays. The save manager and replay replace it.
#pragma once

#include <cstdint>

void ResetSaveManager();
void ResetReplayRecord();
bool ReplayPlaying();
bool ReplayEnded();
void ClearReplayFlags();
std::int32_t ReplayFrameCount();
