// What the sound manager's tests share: a system database of sound records, their files on the
// recording library, and a manager made over them with the settings a test picks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/game_database.h"
#include "engine/game/sound/sound_manager.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/engine/support/sound_call_recorder.h"

namespace sound_manager_test {

struct SoundRow {
    std::string name;
    std::int32_t volume = 0;
    std::int32_t frequency = 0;
    std::int32_t three = 0;
};

// Type 0 the maps (name, music, background sound, loop), types 1-3 the sounds of each kind.
inline GameDatabase SoundDatabase(const std::vector<std::vector<SoundRow>>& kinds,
                                  const std::vector<std::vector<std::int32_t>>& maps = {})
{
    GameDatabase db;
    db.types.resize(4);
    db.layouts.resize(4);
    DatabaseTypeData& mapType = db.types[0];
    mapType.descriptors = {2000, 1000, 1001, 1002};
    mapType.records.clear();
    for (const auto& row : maps) {
        DatabaseRecord record;
        record.strings = {"Map.mps"};
        record.numbers = row;
        mapType.records.push_back(record);
    }
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        DatabaseTypeData& type = db.types[kind + 1];
        type.descriptors = {2000, 1000, 1001, 1002};
        type.records.clear();
        for (const SoundRow& row : kinds[kind]) {
            DatabaseRecord record;
            record.strings = {row.name};
            record.numbers = {row.volume, row.frequency, row.three};
            type.records.push_back(record);
        }
    }
    return db;
}

// Music ids: 0 a (volume 0: 100), 1 b (80, 22050 Hz, loop from 500 ms), 2 missing, 3 unset,
// 4 an ".mp3" name, 5-8 e-h, 9 a MIDI piece. Background: 0 rain, 1 wind. Effects: 0-79 e0-e79
// (effect 1 released after it ends, 2 an ".mp3" name, 3 undecodable, 4 missing, 5 unset,
// 6 at volume 30 and 11025 Hz). Maps: 0 keeps what plays, 1 music 0 and background 0, 2 keeps
// the music and plays background 1, 3 the MIDI piece.
inline GameDatabase StandardDatabase()
{
    std::vector<SoundRow> music = {{"BGM\\a.ogg"},           {"BGM\\b.ogg", 80, 22050, 500}, {"BGM\\missing.ogg"},
                                   {""},                     {"BGM\\c.mp3"},                 {"BGM\\e.ogg", 60},
                                   {"BGM\\f.ogg", 70},       {"BGM\\g.ogg"},                 {"BGM\\h.ogg"},
                                   {"Music\\tune.mid", 50}};
    std::vector<SoundRow> background = {{"BGS\\rain.ogg", 90}, {"BGS\\wind.ogg", 40, 0, 250}};
    std::vector<SoundRow> effects;
    for (int i = 0; i < 80; ++i) {
        effects.push_back({"SE\\e" + std::to_string(i) + ".wav", 0, 0, 0});
    }
    effects[1].three = 1;
    effects[2].name = "SE\\bang.mp3";
    effects[3].name = "SE\\bad.wav";
    effects[4].name = "SE\\gone.wav";
    effects[5].name = "";
    effects[6].volume = 30;
    effects[6].frequency = 11025;
    return SoundDatabase({music, background, effects}, {{-2, -2, 0}, {0, 0, 0}, {-2, 1, 0}, {9, -2, 0}});
}

// The calls of `calls` that start with `prefix`.
inline std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> kept;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept),
                 [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    return kept;
}

// The volumes the calls give `sound` (its name, h1 ...), in order.
inline std::vector<std::int32_t> VolumesOf(const std::vector<std::string>& calls, const std::string& sound)
{
    std::vector<std::int32_t> volumes;
    for (const std::string& call : calls) {
        const std::string suffix = " " + sound;
        if (call.rfind("volume ", 0) == 0 && call.size() > suffix.size() &&
            call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0) {
            volumes.push_back(std::stoi(call.substr(7)));
        }
    }
    return volumes;
}

// The files of the standard database on the recording library (missing.ogg and gone.wav are
// not there).
inline void AddStandardFiles(testing_support::SoundCallRecorder& library)
{
    for (const char* name : {"a.ogg", "b.ogg", "c.mp3", "e.ogg", "f.ogg", "g.ogg", "h.ogg"}) {
        library.AddFile(std::string("Kelvarin\\BGM\\") + name, 60000);
    }
    library.AddFile("Kelvarin\\BGS\\rain.ogg", 30000);
    library.AddFile("Kelvarin\\BGS\\wind.ogg", 30000);
    library.AddFile("Kelvarin\\Music\\tune.mid", 100);
    for (int i = 0; i < 80; ++i) {
        library.AddFile("Kelvarin\\SE\\e" + std::to_string(i) + ".wav", 200);
    }
    library.AddFile("Kelvarin\\SE\\bang.mp3", 300);
    library.AddUndecodableFile("Kelvarin\\SE\\bad.wav");
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest()
    {
        AddStandardFiles(library);
        Make();
    }

    void Make(SoundSettings settings = SoundSettings{})
    {
        sound.reset();
        sound = std::make_unique<SoundManager>(db, currentMusic, currentBackground, settings,
                                               testing_support::SoundCallRecorder::Calls());
    }

    // Runs `frames` frame steps, the virtual clock 16 ms on after each.
    void Steps(int frames, std::int32_t frameFactor = 1)
    {
        for (int i = 0; i < frames; ++i) {
            sound->StepFrame(frameFactor);
            library.now += 16;
        }
    }

    // The calls since the last take.
    std::vector<std::string> Calls() { return library.Take(); }

    const SoundManagerState& State() const { return sound->State(); }

    testing_support::SoundCallRecorder library;
    testing_support::MessageRecorder boxes;
    GameDatabase db = StandardDatabase();
    std::int32_t currentMusic = -1;
    std::int32_t currentBackground = -1;
    std::unique_ptr<SoundManager> sound;
};

}  // namespace sound_manager_test
