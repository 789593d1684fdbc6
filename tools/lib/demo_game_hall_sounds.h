// The demo game's hall sounds: the hall's own tune (music 1, looping from its start, notes the
// field's tune never plays) and a bell (effect 1) that the hall's show and the save point play.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/data/game_database.h"

namespace toolkit {

inline constexpr const char* kDemoHallTuneFile = "BGM\\HallTune.wav";
inline constexpr const char* kDemoBellFile = "SE\\DemoBell.wav";
inline constexpr int kDemoHallTuneId = 1;
inline constexpr int kDemoBellEffectId = 1;
inline constexpr double kDemoHallTuneNotesHertz[] = {262.0, 330.0, 392.0, 523.0};
inline constexpr double kDemoBellHertz[] = {1320.0, 990.0};

// Adds the tune and the bell after the first records of system types 1 and 3 (made by the field's
// sounds; the types are given two records), the tune to map `hallMap`'s row of type 0 (nothing
// when the row is not there) and the two files, as (path under "Kelvarin", bytes), to `files`.
void AddDemoHallSounds(GameDatabase& system, int hallMap, std::vector<std::pair<std::string, std::string>>& files);

}  // namespace toolkit
