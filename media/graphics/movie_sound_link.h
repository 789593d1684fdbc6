// How a movie's sound reaches the sound output, which sits beside the graphics core: a table of
// calls the library start installs (tests install their own). Unset entries leave movies silent.
#pragma once

#include <cstddef>
#include <cstdint>

// Gives up to `bytes` bytes of the movie's interleaved 16-bit PCM: the count given.
using MoviePcmPull = std::size_t (*)(void* context, std::uint8_t* out, std::size_t bytes);

struct MovieSoundLink {
    // A sound over the PCM `pull` gives (frames per second, 1 or 2 channels): its id, or -1.
    int (*open)(int rate, int channels, MoviePcmPull pull, void* context) = nullptr;
    void (*play)(int id) = nullptr;
    void (*pause)(int id) = nullptr;
    // Stops and forgets the sound; `pull` is not called after this returns.
    void (*close)(int id) = nullptr;
};

// Installs the table (a copy is kept); InstallMovieSoundLink({}) removes every entry.
void InstallMovieSoundLink(const MovieSoundLink& link);
const MovieSoundLink& ActiveMovieSoundLink();
