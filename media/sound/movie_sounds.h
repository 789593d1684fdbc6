// Movie sound: the PCM a playing movie decodes, played through a looping buffer of the mixer
// that the pump keeps filled ahead of the player, as stream sounds are. Started, paused and
// closed with the movie; silent when sound does not run.
#pragma once

#include <cstddef>
#include <cstdint>

using MovieSoundPull = std::size_t (*)(void* context, std::uint8_t* out, std::size_t bytes);

// A movie sound over 16-bit PCM of `channels` channels at `rate` Hz given by `pull`: its id, or
// -1 without sound or for a format the mixer does not take.
int OpenMovieSound(int rate, int channels, MovieSoundPull pull, void* context);
void PlayMovieSound(int id);
void PauseMovieSound(int id);
// Stops the sound and frees its buffer; `pull` is not called again.
void CloseMovieSound(int id);
// Refills every movie sound's buffer up to its play cursor (the pump's upkeep).
void UpdateMovieSounds();
