// The demo game's hall tune and bell.
#include "tools/lib/demo_game_hall_sounds.h"

#include <cstdint>

#include "tools/lib/demo_game_sounds.h"
#include "tools/lib/wave_writer.h"

namespace toolkit {
namespace {

constexpr int kAmplitude = 8000;
constexpr int kNoteMs = 250;
constexpr int kBellPartMs = 150;

void Append(std::vector<std::uint8_t>& pcm, double hertz, int milliseconds)
{
    // The product is taken in 64 bits before dividing by 1000. At a rate of 44100, for example, a
    // 250 ms note is 11025 frames.
    const auto frames = static_cast<std::uint32_t>(static_cast<std::int64_t>(kDemoSoundRate) * milliseconds / 1000);
    const std::vector<std::uint8_t> part = SinePcm16(1, kDemoSoundRate, frames, hertz, kAmplitude);
    pcm.insert(pcm.end(), part.begin(), part.end());
}

// Each note is one sine of the same length, and the notes are joined into a single mono 16-bit
// wave. The tune is 4 × 250 ms and the bell 2 × 150 ms.
std::string Wave(const std::vector<double>& notes, int milliseconds)
{
    std::vector<std::uint8_t> pcm;
    for (const double hertz : notes) {
        Append(pcm, hertz, milliseconds);
    }
    const std::vector<std::uint8_t> wave = WritePcmWave(1, kDemoSoundRate, 16, pcm);
    return std::string(wave.begin(), wave.end());
}

// A record of a sound type: item 0 the file name, then the volume, the frequency and the loop
// start (music) or the value kept with each play (effects).
void PutRecord(GameDatabase& system, int type, int id, const char* file)
{
    // types and layouts are grown together, so a type's index stays the same in both.
    if (system.types.size() <= static_cast<std::size_t>(type)) {
        system.types.resize(static_cast<std::size_t>(type) + 1);
        system.layouts.resize(static_cast<std::size_t>(type) + 1);
    }
    DatabaseTypeData& sounds = system.types[static_cast<std::size_t>(type)];
    // Descriptors are only set when the type has none, so a type made earlier keeps its own.
    if (sounds.descriptors.empty()) {
        sounds.descriptors = {2000, 1000, 1001, 1002};
    }
    // Records below `id` that are newly made stay default; an existing record at `id` is
    // overwritten.
    if (sounds.records.size() <= static_cast<std::size_t>(id)) {
        sounds.records.resize(static_cast<std::size_t>(id) + 1);
    }
    DatabaseRecord& record = sounds.records[static_cast<std::size_t>(id)];
    record.strings = {file};
    record.numbers = {0, 0, 0};
}

}  // namespace

void AddDemoHallSounds(GameDatabase& system, int hallMap, std::vector<std::pair<std::string, std::string>>& files)
{
    PutRecord(system, 1, kDemoHallTuneId, kDemoHallTuneFile);
    PutRecord(system, 3, kDemoBellEffectId, kDemoBellFile);
    DatabaseTypeData& maps = system.types[0];
    // A map index out of range, or a row with no numbers, leaves the map's music as it was.
    if (hallMap >= 0 && static_cast<std::size_t>(hallMap) < maps.records.size()) {
        std::vector<std::int32_t>& numbers = maps.records[static_cast<std::size_t>(hallMap)].numbers;
        if (!numbers.empty()) {
            numbers[0] = kDemoHallTuneId;  // item 1, the music
        }
    }
    // The file paths here use "/" while the header's names use "\\".
    files.emplace_back("BGM/HallTune.wav",
                       Wave(std::vector<double>(std::begin(kDemoHallTuneNotesHertz), std::end(kDemoHallTuneNotesHertz)), kNoteMs));
    files.emplace_back("SE/DemoBell.wav",
                       Wave(std::vector<double>(std::begin(kDemoBellHertz), std::end(kDemoBellHertz)), kBellPartMs));
}

}  // namespace toolkit
