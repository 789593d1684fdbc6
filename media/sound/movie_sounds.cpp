// Movie sounds over the mixer's play buffers.
#include "media/sound/movie_sounds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/sound/buffer_mixer.h"
#include "media/sound/sound_system.h"
#include "media/sound/wave_format.h"

namespace {

// The buffer holds this many quarter seconds; the pump keeps it filled to the play cursor.
constexpr std::uint32_t kBufferQuarters = 4;

struct MovieSound {
    bool used = false;
    int buffer = -1;
    MovieSoundPull pull = nullptr;
    void* context = nullptr;
    std::uint32_t size = 0;
    std::uint32_t blockAlign = 4;
    std::uint32_t writePosition = 0;
    std::uint32_t lastCursor = 0;
    std::uint64_t written = 0;  // bytes written since the start
    std::uint64_t played = 0;   // bytes the player has passed since the start
};

std::vector<MovieSound>& Sounds()
{
    static std::vector<MovieSound> sounds;
    return sounds;
}

MovieSound* Find(int id)
{
    std::vector<MovieSound>& sounds = Sounds();
    return id >= 0 && static_cast<std::size_t>(id) < sounds.size() && sounds[static_cast<std::size_t>(id)].used
               ? &sounds[static_cast<std::size_t>(id)]
               : nullptr;
}

// Writes up to `room` bytes from the write position on: what the movie has decoded, then
// silence until `minimum` bytes are written, so the player never runs into old sound.
void Write(MovieSound& sound, std::uint32_t room, std::uint32_t minimum)
{
    BufferMixer& mixer = TheBufferMixer();
    std::uint8_t* parts[2] = {nullptr, nullptr};
    std::uint32_t sizes[2] = {0, 0};
    room -= room % sound.blockAlign;
    if (room == 0 || mixer.Lock(sound.buffer, sound.writePosition, room, &parts[0], &sizes[0], &parts[1], &sizes[1]) != 0) {
        return;
    }
    std::uint32_t total = 0;
    bool dry = false;
    for (int i = 0; i < 2; ++i) {
        if (parts[i] == nullptr || sizes[i] == 0) {
            continue;
        }
        std::size_t got = dry ? 0 : sound.pull(sound.context, parts[i], sizes[i]);
        dry = dry || got < sizes[i];
        // Silence for what the movie has not decoded yet, but only as much as keeps the player
        // `minimum` bytes behind the write position.
        const std::size_t wanted = std::min<std::size_t>(sizes[i], minimum > total ? minimum - total : 0);
        if (got < wanted) {
            std::memset(parts[i] + got, 0, wanted - got);
            got = wanted;
        }
        got -= got % sound.blockAlign;
        total += static_cast<std::uint32_t>(got);
        if (got < sizes[i]) {
            break;
        }
    }
    mixer.Unlock(sound.buffer);
    sound.writePosition = (sound.writePosition + total) % sound.size;
    sound.written += total;
}

void Refill(MovieSound& sound)
{
    std::uint32_t cursor = 0;
    if (TheBufferMixer().GetPosition(sound.buffer, &cursor) != 0) {
        return;
    }
    sound.played += (cursor + sound.size - sound.lastCursor) % sound.size;
    sound.lastCursor = cursor;
    if (sound.played > sound.written) {
        // The player ran past what was written: go on from where it stands.
        sound.written = sound.played;
        sound.writePosition = cursor;
    }
    const std::uint32_t ahead = static_cast<std::uint32_t>(sound.written - sound.played);
    Write(sound, sound.size - ahead - sound.blockAlign, ahead < sound.size / kBufferQuarters ? sound.size / kBufferQuarters - ahead : 0);
}

}  // namespace

int OpenMovieSound(int rate, int channels, MovieSoundPull pull, void* context)
{
    if (!SoundStarted() || pull == nullptr) {
        return -1;
    }
    const WaveFormat format = MakePcmFormat(static_cast<std::uint32_t>(rate), channels, 16);
    if (!IsPlayablePcm(format)) {
        return -1;
    }
    MovieSound sound;
    sound.used = true;
    sound.pull = pull;
    sound.context = context;
    sound.blockAlign = format.blockAlign;
    sound.size = format.avgBytesPerSec / 4 * kBufferQuarters;
    sound.size -= sound.size % format.blockAlign;
    sound.buffer = TheBufferMixer().Create(format, sound.size);
    if (sound.buffer == -1) {
        return -1;
    }
    std::vector<MovieSound>& sounds = Sounds();
    auto place = std::find_if(sounds.begin(), sounds.end(), [](const MovieSound& s) { return !s.used; });
    if (place == sounds.end()) {
        sounds.push_back(sound);
        return static_cast<int>(sounds.size() - 1);
    }
    *place = sound;
    return static_cast<int>(place - sounds.begin());
}

void PlayMovieSound(int id)
{
    if (MovieSound* sound = Find(id)) {
        Refill(*sound);
        TheBufferMixer().Play(sound->buffer, true);
    }
}

void PauseMovieSound(int id)
{
    if (MovieSound* sound = Find(id)) {
        TheBufferMixer().Stop(sound->buffer);
    }
}

void CloseMovieSound(int id)
{
    if (MovieSound* sound = Find(id)) {
        TheBufferMixer().Release(sound->buffer);
        *sound = MovieSound{};
    }
}

void UpdateMovieSounds()
{
    if (!SoundStarted()) {
        return;
    }
    for (MovieSound& sound : Sounds()) {
        if (sound.used && (TheBufferMixer().Status(sound.buffer) & kMixBufferPlaying) != 0) {
            Refill(sound);
        }
    }
}
