// The download state of the run.
#include "engine/game/download_state.h"

DownloadState& GetDownloadState()
{
    static DownloadState live;
    return live;
}
