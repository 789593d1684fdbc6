// The pump's sound upkeep.
#include "media/sound/sound_upkeep.h"

#include "media/sound/movie_sounds.h"
#include "media/sound/music.h"
#include "media/sound/stream_sounds.h"

namespace {

void RefillStreams()
{
    UpdateStreamSounds();
    UpdateMovieSounds();
}

void CheckMusic()
{
    UpdateMusicPlayState();
}

void ForwardMciNotify(std::uint64_t wParam, std::int64_t lParam)
{
    HandleMciNotify(wParam, lParam);
}

}  // namespace

// Each table entry wraps one sound call as a plain function the pump can hold; RefillStreams
// refills stream sounds before movie sounds on every pump pass.
PumpUpkeep SoundPumpUpkeep()
{
    PumpUpkeep upkeep;
    upkeep.updateStreamSounds = RefillStreams;
    upkeep.updateMusicPlayState = CheckMusic;
    upkeep.handleMciNotify = ForwardMciNotify;
    return upkeep;
}
