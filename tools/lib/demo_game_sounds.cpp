// The demo game's tune and chime.
#include "tools/lib/demo_game_sounds.h"

#include <cstdint>

#include "engine/data/event_script.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_writer.h"
#include "tools/lib/wave_writer.h"

namespace toolkit {
namespace {

constexpr int kAmplitude = 9000;

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::uint32_t Frames(int milliseconds)
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(kDemoSoundRate) * milliseconds / 1000);
}

void Append(std::vector<std::uint8_t>& pcm, double hertz, int milliseconds)
{
    const std::vector<std::uint8_t> part = SinePcm16(1, kDemoSoundRate, Frames(milliseconds), hertz, kAmplitude);
    pcm.insert(pcm.end(), part.begin(), part.end());
}

std::vector<std::uint8_t> Tune()
{
    std::vector<std::uint8_t> pcm;
    Append(pcm, kDemoTuneLeadInHertz, kDemoTuneLoopStartMs);
    for (const double hertz : kDemoTuneNotesHertz) {
        Append(pcm, hertz, 250);
    }
    return WritePcmWave(1, kDemoSoundRate, 16, pcm);
}

std::vector<std::uint8_t> Chime()
{
    std::vector<std::uint8_t> pcm;
    Append(pcm, kDemoChimeHertz, kDemoChimeMs);
    return WritePcmWave(1, kDemoSoundRate, 16, pcm);
}

// A sound type: item 0 the file name, 1 the volume, 2 the frequency, 3 the loop start (music)
// or the value kept with each play (effects).
DatabaseTypeData SoundType(const char* file, std::int32_t three)
{
    DatabaseTypeData type;
    type.descriptors = {2000, 1000, 1001, 1002};
    DatabaseRecord record;
    record.strings = {file};
    record.numbers = {0, 0, three};
    type.records = {record};
    return type;
}

// The chime's commands. A jump serves as the branch: "chime" followed by the count modulo
// kDemoChimeEvery names the chime's label only when the count is 0; any other name is no label
// and the run goes on to the jump past it.
std::vector<EventCommand> ChimeCommands()
{
    using namespace demo_script;
    constexpr int kChime = 0;
    return {
        CalculateNormal(kDemoChimeVariable, Normal(kDemoFrameCounterVariable), kDemoChimeEvery, kRemainder),
        Command({code::kJumpToLabel}, {"chime" + NormalCode(kDemoChimeVariable)}),
        Command({code::kJumpToLabel}, {"after chime"}),
        Command({code::kLabel}, {"chime0"}),
        Command({code::kSound, PlayEffect(kChime), 0, 0}),
        Command({code::kLabel}, {"after chime"}),
    };
}

}  // namespace

void AddDemoSounds(GameDatabase& system, int startMap, CommonEventList& events,
                   std::vector<std::pair<std::string, std::string>>& files)
{
    if (system.types.size() < 4) {
        system.types.resize(4);
        system.layouts.resize(4);
    }
    system.types[1] = SoundType(kDemoTuneFile, kDemoTuneLoopStartMs);
    system.types[3] = SoundType(kDemoChimeFile, 0);
    DatabaseTypeData& maps = system.types[0];
    if (startMap >= 0 && static_cast<std::size_t>(startMap) < maps.records.size()) {
        std::vector<std::int32_t>& numbers = maps.records[static_cast<std::size_t>(startMap)].numbers;
        if (!numbers.empty()) {
            numbers[0] = 0;  // item 1, the music: the tune
        }
    }
    if (!events.empty()) {
        std::vector<EventCommand>& commands = events.front().commands;
        // The list ends with its empty command; the chime goes before it.
        const auto end = !commands.empty() && CommandCode(commands.back()) == 0 ? commands.end() - 1 : commands.end();
        const std::vector<EventCommand> chime = ChimeCommands();
        commands.insert(end, chime.begin(), chime.end());
    }
    files.emplace_back("BGM/DemoTune.wav", Bytes(Tune()));
    files.emplace_back("SE/DemoChime.wav", Bytes(Chime()));
}

}  // namespace toolkit
