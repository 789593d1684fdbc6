// The sound manager under random scripts: requests, preloads, releases, stops of faded sounds,
// resets, map entries and frame steps of every kind, id, fade and position, over the real
// library on the memory device (a virtual clock the input moves), with real WAVE files, a
// missing, an empty and an ".mp3" name, undecodable bytes, and sound records the input may
// shrink or grow. Nothing may crash, overflow or leave the loaded counts wrong.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/sound/map_sound.h"
#include "engine/game/sound/sound_manager.h"
#include "fuzz/fuzz_support.h"
#include "media/sound/headless_sound_devices.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_device.h"
#include "media/sound/sound_system.h"
#include "platform/clock/clock.h"
#include "tools/lib/wave_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Built once on the first call and shared by every input; the memory reader hands these bytes to
// any name holding BGM or BGS.
const Bytes& Tune()
{
    static const Bytes bytes = toolkit::WritePcmWave(1, 22050, 16, toolkit::SinePcm16(1, 22050, 11025, 440, 6000));
    return bytes;
}
// The bytes every other readable name gets, also built once.
const Bytes& Beep()
{
    static const Bytes bytes = toolkit::WritePcmWave(2, 44100, 8, Bytes(1764, 0x90));
    return bytes;
}

// Replaces the library's whole-file read and picks the outcome from substrings of the path alone,
// in this order: "missing" and "broken" are tested first, so "BGM\\missing.ogg" reads as missing
// although it also holds "BGM".
DataFileReadResult ReadFromMemory(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (path.find("missing") != std::string::npos) return DataFileReadResult::kMissing;
    if (path.find("broken") != std::string::npos) return DataFileReadResult::kBroken;
    // A RIFF tag followed by three bytes, so the decoder gets a start it must refuse.
    if (path.find("junk") != std::string::npos) {
        bytes = {'R', 'I', 'F', 'F', 1, 2, 3};
        return DataFileReadResult::kRead;
    }
    // The extension plays no part: "BGM\\e.MP3" gets the first wave, while "SE\\d.mp3" and the
    // empty name get the second.
    bytes = path.find("BGM") != std::string::npos || path.find("BGS") != std::string::npos ? Tune() : Beep();
    return DataFileReadResult::kRead;
}

// The library's own call table with only the file read swapped, made once so every SoundManager
// gets the same table.
const SoundLibraryCalls& FuzzCalls()
{
    static const SoundLibraryCalls calls = [] {
        SoundLibraryCalls table = LibrarySoundCalls();
        table.readWholeFile = ReadFromMemory;
        return table;
    }();
    return calls;
}

// Indexed by Small(10), so any of the ten can be drawn.
const char* const kNames[] = {"BGM\\a.wav", "BGS\\b.wav", "SE\\c.wav", "SE\\missing.wav", "", "SE\\d.mp3",
                              "SE\\junk.wav", "SE\\broken.wav", "BGM\\e.MP3", "BGM\\missing.ogg"};

// Four record types with fixed descriptors and 0 to 8 records each; type 0 records always name the
// map file, and the other types draw a sound name.
GameDatabase MakeDatabase(fuzz_support::Input& in)
{
    GameDatabase db;
    db.types.resize(4);
    for (int type = 0; type < 4; ++type) {
        DatabaseTypeData& data = db.types[static_cast<std::size_t>(type)];
        data.descriptors = {2000, 1000, 1001, 1002};
        data.records.clear();
        const int count = in.Small(9);
        for (int id = 0; id < count; ++id) {
            DatabaseRecord record;
            record.strings = {type == 0 ? "Map.mps" : kNames[in.Small(10)]};
            const std::int32_t extremes[] = {0, 50, 255, 1000, -1, -2, INT_MAX, INT_MIN};
            // Braced lists evaluate left to right, so the bytes are taken in a fixed order; the
            // third number is 0 half the time, otherwise a multiple of 500 from -50000 to 49500.
            record.numbers = {in.Signed(4), extremes[in.Small(8)], in.Small(2) == 0 ? 0 : in.Signed(100) * 500};
            // For sound types the first number is overwritten with an extreme, which takes one
            // more byte.
            if (type > 0) record.numbers[0] = extremes[in.Small(8)];
            data.records.push_back(record);
        }
    }
    return db;
}

// Of the six picks, one gives 65535, one gives -1, one gives any 32-bit value and three give an id
// from 0 to 9.
std::int32_t Id(fuzz_support::Input& in)
{
    switch (in.Small(6)) {
    case 0: return 65535;
    case 1: return -1;
    case 2: return static_cast<std::int32_t>(in.Word());
    default: return in.Small(10);
    }
}

// Of the five picks, one gives any 32-bit value, one INT_MAX, one -3 to 2, and two give 0 to 29.
std::int32_t Number(fuzz_support::Input& in)
{
    switch (in.Small(5)) {
    case 0: return static_cast<std::int32_t>(in.Word());
    case 1: return INT_MAX;
    case 2: return in.Signed(3);
    default: return in.Small(30);
    }
}

// Recounts the handles above zero in each of the three loaded maps, and each must still name a
// sound the library knows; the music and effect counts must match their totals and stay within
// their caps, while the middle kind is counted but not compared, and neither fade-in may drop
// below -1.
void Check(const SoundManager& sound)
{
    const SoundManagerState& state = sound.State();
    std::int32_t counts[3] = {0, 0, 0};
    for (int kind = 0; kind < 3; ++kind) {
        for (const auto& [id, handle] : state.loaded[static_cast<std::size_t>(kind)]) {
            if (handle > 0) {
                ++counts[kind];
                if (CheckSoundPlaying(handle) < 0) __builtin_trap();  // a deleted sound still held
            }
        }
    }
    if (counts[0] != state.loadedMusic || counts[2] != state.loadedEffects) __builtin_trap();
    if (state.loadedMusic > kLoadedMusicCap || state.loadedEffects > kLoadedEffectCap) __builtin_trap();
    if (state.musicFadeIn < -1 || state.backgroundFadeIn < -1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    // The clock, device and library start once per process; if the library does not start, every
    // input returns at once.
    static platform::VirtualClock clock;
    static const bool started = [] {
        platform::InstallClock(&clock);
        InstallSoundDevice(&MemorySoundDevice());
        return InitDirectSound() == 0;
    }();
    if (!started) return 0;

    fuzz_support::Input in{data, size};
    GameDatabase db = MakeDatabase(in);
    std::int32_t music = -1, background = -1;
    // Braced initialisation reads left to right; the second setting is 1 for a quarter of the byte
    // values.
    const SoundSettings settings{in.Small(8), in.Small(4) == 0 ? 1 : 0, 0};
    SoundManager sound(db, music, background, settings, FuzzCalls());
    // At most 200 steps, and none once the input is used up, since every read past its end gives
    // 0.
    for (int op = 0; op < 200 && in.at < in.size; ++op) {
        // One step in eight draws a kind from 0 to 15, reaching kinds outside the three the
        // manager keeps; the rest stay in 0 to 2.
        const int kind = in.Small(8) == 0 ? in.Small(16) : in.Small(3);
        switch (in.Small(9)) {
        case 0:
        case 1: {
            // Id and fade are read in separate statements because function arguments have no fixed
            // evaluation order, which would let the compiler decide which bytes each one takes.
            const std::int32_t id = Id(in);
            const std::int32_t fade = Number(in);
            sound.PlayDatabaseSound(kind, id, fade, in.Small(3) == 0 ? Number(in) : 0);
            break;
        }
        case 2: sound.SoundControl(kind, Id(in)); break;
        case 3: sound.ReleaseSound(kind, Id(in)); break;
        // Half the time the handle is the music now playing, so a real faded sound can be stopped;
        // otherwise any 32-bit value.
        case 4: sound.StopFadedSound(kind, in.Small(2) == 0 ? sound.PlayingMusic() : static_cast<SoundHandle>(in.Word())); break;
        case 5:
            // A reset on a quarter of the byte values, otherwise a map sound from -5 to 4.
            if (in.Small(4) == 0) {
                sound.Reset();
            } else {
                PlayMapSound(sound, in.Signed(5));
            }
            break;
        case 6: ResizeDatabaseData(db, 1 + in.Small(3), in.Small(10)); break;
        default: {
            // 1 to 8 frames, each stepping 1 or 2 and moving the virtual clock 0 to 59 ms, so the
            // queries see fades and positions at many points in time.
            const int frames = 1 + in.Small(8);
            for (int i = 0; i < frames; ++i) {
                sound.StepFrame(1 + in.Small(2));
                clock.AdvanceMilliseconds(in.Small(60));
                sound.IsSoundBusy();
                sound.MusicPositionMs();
                sound.BackgroundLengthMs();
            }
            break;
        }
        }
        // Checked after every step, so a wrong count is caught at the step that caused it.
        Check(sound);
    }
    // The library lives across inputs, so every sound is deleted before the next one.
    DeleteAllSoundHandles(0);
    return 0;
}
