// FluidSynth behind the music, loaded when the synthesizer first starts.
#include "media/sound/music_synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "media/core/log.h"
#include "media/sound/buffer_mixer.h"
#include "platform/midi/fluidsynth_functions.h"
#include "platform/text/sjis_text.h"

namespace {

struct Synth {
    // Set once FluidSynth is loaded; every object below comes from it.
    const platform::midi::FluidSynthFunctions* fluid = nullptr;
    bool missingLogged = false;  // the log has said FluidSynth cannot be loaded (never under the mixer's lock)
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string soundFont;
    fluid_player_t* player = nullptr;
    void (*onEnd)(int) = nullptr;
    bool looping = false;
    int token = 0;
    bool ended = false;     // the last event has played (the notice went)
    bool finished = false;  // the player is done, release tails included
    double gain = 1.0;
    std::vector<float> left;
    std::vector<float> right;
};

Synth& TheSynth()
{
    static Synth synth;
    return synth;
}

std::uint32_t Be32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

bool ReadVarLength(const std::uint8_t* bytes, std::size_t end, std::size_t* at, std::uint32_t* value)
{
    *value = 0;
    for (int i = 0; i < 4; ++i) {
        if (*at >= end) {
            return false;
        }
        const std::uint8_t byte = bytes[(*at)++];
        *value = (*value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

// One track's events: every length inside the track, data bytes below 0x80, and an end-of-track
// event last. `ticks` receives the track's length.
bool TrackHolds(const std::uint8_t* bytes, std::size_t at, std::size_t end, std::uint64_t* ticks)
{
    std::uint8_t running = 0;
    *ticks = 0;
    bool ended = false;
    while (at < end) {
        if (ended) {
            return false;  // events after the end of the track
        }
        std::uint32_t delta = 0;
        if (!ReadVarLength(bytes, end, &at, &delta) || at >= end) {
            return false;
        }
        *ticks += delta;
        std::uint8_t status = bytes[at];
        if (status < 0x80) {
            if (running == 0) {
                return false;
            }
            status = running;
        } else {
            ++at;
        }
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            int metaType = -1;
            if (status == 0xFF) {
                if (at >= end) return false;
                metaType = bytes[at];
                ended = metaType == 0x2F;
                ++at;
            }
            std::uint32_t length = 0;
            if (!ReadVarLength(bytes, end, &at, &length) || length > end - at) {
                return false;
            }
            // Meta events of a fixed size must have it (the synthesizer gives up on the file
            // otherwise, and a looping play would retry it without end).
            const struct {
                int type;
                std::uint32_t length;
            } fixed[] = {{0x2F, 0}, {0x51, 3}, {0x54, 5}, {0x58, 4}, {0x59, 2}, {0x20, 1}, {0x21, 1}};
            for (const auto& f : fixed) {
                if (metaType == f.type && length != f.length) return false;
            }
            at += length;
            running = 0;
            continue;
        }
        if (status > 0xF0) {
            return false;
        }
        const int data = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
        for (int i = 0; i < data; ++i) {
            if (at >= end || bytes[at] >= 0x80) {
                return false;
            }
            ++at;
        }
        running = status;
    }
    return ended;
}

// The longest track in ticks, or -1 when the file does not hold together.
std::int64_t MidiLengthTicks(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size < 14 || std::memcmp(bytes, "MThd", 4) != 0) {
        return -1;
    }
    const std::uint32_t headerLength = Be32(bytes + 4);
    if (headerLength < 6 || headerLength > size - 8) {
        return -1;
    }
    const std::uint32_t format = static_cast<std::uint32_t>(bytes[8] << 8 | bytes[9]);
    const std::uint32_t tracks = static_cast<std::uint32_t>(bytes[10] << 8 | bytes[11]);
    const std::uint32_t division = static_cast<std::uint32_t>(bytes[12] << 8 | bytes[13]);
    // Time-code divisions (top bit set) are not played.
    if (format > 2 || tracks == 0 || division == 0 || (division & 0x8000) != 0) {
        return -1;
    }
    std::size_t at = 8 + static_cast<std::size_t>(headerLength);
    std::uint32_t found = 0;
    std::uint64_t longest = 0;
    while (at + 8 <= size && found < tracks) {
        const std::uint32_t length = Be32(bytes + at + 4);
        std::uint64_t ticks = 0;
        if (length > size - at - 8 || std::memcmp(bytes + at, "MTrk", 4) != 0 ||
            !TrackHolds(bytes, at + 8, at + 8 + length, &ticks)) {
            return -1;
        }
        longest = std::max(longest, ticks);
        ++found;
        at += 8 + static_cast<std::size_t>(length);
    }
    return found == tracks ? static_cast<std::int64_t>(std::min<std::uint64_t>(longest, 1ull << 40)) : -1;
}

void RenderMusic(void* /*context*/, std::int32_t* sum, int frameCount)
{
    Synth& synth = TheSynth();
    if (synth.player == nullptr || synth.finished) {
        return;
    }
    synth.left.resize(static_cast<std::size_t>(frameCount));
    synth.right.resize(static_cast<std::size_t>(frameCount));
    synth.fluid->fluid_synth_write_float(synth.synth, frameCount, synth.left.data(), 0, 1, synth.right.data(), 0, 1);
    const double scale = 32767.0 * synth.gain;
    for (int f = 0; f < frameCount; ++f) {
        sum[2 * f] += static_cast<std::int32_t>(std::lrint(synth.left[static_cast<std::size_t>(f)] * scale));
        sum[2 * f + 1] += static_cast<std::int32_t>(std::lrint(synth.right[static_cast<std::size_t>(f)] * scale));
    }
    // The end is the last event, not the player's own finish some seconds later; the notes'
    // release still sounds after it.
    const bool done = synth.fluid->fluid_player_get_status(synth.player) == FLUID_PLAYER_DONE;
    const int total = synth.fluid->fluid_player_get_total_ticks(synth.player);
    const bool atEnd = total > 0 && synth.fluid->fluid_player_get_current_tick(synth.player) >= total;
    if (synth.looping && !done) {
        // Looping is ours: back to the start after the last event, never a retry of a file
        // the synthesizer could not take.
        if (atEnd) {
            synth.fluid->fluid_player_seek(synth.player, 0);
        }
        return;
    }
    const bool lastEventPlayed = atEnd;
    synth.finished = done;
    if (!synth.ended && (done || lastEventPlayed)) {
        synth.ended = true;
        if (synth.onEnd != nullptr) {
            synth.onEnd(synth.token);
        }
    }
}

void DropPlayer(Synth& synth)
{
    if (synth.player != nullptr) {
        synth.fluid->fluid_player_stop(synth.player);
        synth.fluid->delete_fluid_player(synth.player);
        synth.player = nullptr;
    }
    if (synth.synth != nullptr) {
        synth.fluid->fluid_synth_system_reset(synth.synth);
    }
    synth.ended = false;
    synth.finished = false;
}

}  // namespace

bool IsStandardMidiFile(const std::uint8_t* bytes, std::size_t size)
{
    return MidiLengthTicks(bytes, size) >= 0;
}

bool StartMusicSynth(const char* soundFontPath)
{
    Synth& synth = TheSynth();
    // Loaded outside the mixer's lock: the sound goes on playing meanwhile.
    std::string missing;
    const platform::midi::FluidSynthFunctions* fluid = platform::midi::LoadFluidSynth(&missing);
    if (fluid == nullptr) {
        // MIDI stays silent, as without the soundfont; the log says why once.
        if (!synth.missingLogged) {
            synth.missingLogged = true;
            // The loader's words come in the machine's UTF-8.
            OutputLogText(SJIS_TEXT("MIDI の演奏に使うライブラリを読み込めませんでした: ") +
                          platform::Utf8ToSjis(missing).value_or(missing) + "\n");
        }
        return false;
    }
    std::lock_guard<std::mutex> hold(TheBufferMixer().Guard());
    synth.fluid = fluid;
    const std::string path = soundFontPath != nullptr ? soundFontPath : kDefaultSoundFont;
    if (synth.synth != nullptr && synth.soundFont == path) {
        return true;
    }
    DropPlayer(synth);
    if (synth.synth != nullptr) {
        synth.fluid->delete_fluid_synth(synth.synth);
        synth.synth = nullptr;
    }
    if (synth.settings == nullptr) {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
            synth.fluid->fluid_set_log_function(level, nullptr, nullptr);
        }
        synth.settings = synth.fluid->new_fluid_settings();
        if (synth.settings == nullptr) {
            return false;
        }
        synth.fluid->fluid_settings_setnum(synth.settings, "synth.sample-rate", kMixOutputRate);
        synth.fluid->fluid_settings_setstr(synth.settings, "player.timing-source", "sample");
        synth.fluid->fluid_settings_setint(synth.settings, "synth.threadsafe-api", 0);
    }
    synth.synth = synth.fluid->new_fluid_synth(synth.settings);
    if (synth.synth == nullptr) {
        return false;
    }
    if (synth.fluid->fluid_synth_sfload(synth.synth, path.c_str(), 1) == FLUID_FAILED) {
        synth.fluid->delete_fluid_synth(synth.synth);
        synth.synth = nullptr;
        synth.soundFont.clear();
        return false;
    }
    synth.soundFont = path;
    return true;
}

bool PlayMusicSynth(const std::vector<std::uint8_t>& midi, bool loop, void (*onEnd)(int token), int token)
{
    Synth& synth = TheSynth();
    std::lock_guard<std::mutex> hold(TheBufferMixer().Guard());
    DropPlayer(synth);
    const std::int64_t ticks = MidiLengthTicks(midi.data(), midi.size());
    if (synth.synth == nullptr || ticks < 0) {
        return false;
    }
    // A piece of no length played for ever would loop without end inside one render.
    loop = loop && ticks > 0;
    synth.player = synth.fluid->new_fluid_player(synth.synth);
    if (synth.player == nullptr) {
        return false;
    }
    if (synth.fluid->fluid_player_add_mem(synth.player, midi.data(), midi.size()) != FLUID_OK) {
        DropPlayer(synth);
        return false;
    }
    synth.fluid->fluid_player_set_loop(synth.player, 1);
    synth.looping = loop;
    synth.onEnd = onEnd;
    synth.token = token;
    synth.ended = false;
    if (synth.fluid->fluid_player_play(synth.player) != FLUID_OK) {
        DropPlayer(synth);
        return false;
    }
    return true;
}

void StopMusicSynth()
{
    std::lock_guard<std::mutex> hold(TheBufferMixer().Guard());
    DropPlayer(TheSynth());
}

bool MusicSynthPlaying()
{
    std::lock_guard<std::mutex> hold(TheBufferMixer().Guard());
    const Synth& synth = TheSynth();
    return synth.player != nullptr && !synth.ended;
}

void SetMusicSynthGain(double gain)
{
    std::lock_guard<std::mutex> hold(TheBufferMixer().Guard());
    TheSynth().gain = gain;
}

void AttachMusicSynth(bool attach)
{
    TheBufferMixer().SetExtraSource(attach ? RenderMusic : nullptr, nullptr);
}
