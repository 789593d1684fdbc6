// The demo game's sounds: a looping tune for the start map and a chime that the frame-counter
// common event plays every 120 map updates. The tune is three notes after a short lead-in, and
// loops back to the end of the lead-in; the chime is one tone the tune never plays, so a test
// can hear each apart in the program's output.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/data/common_event.h"
#include "engine/data/game_database.h"

namespace toolkit {

// The files, at 22050 Hz mono.
inline constexpr const char* kDemoTuneFile = "BGM\\DemoTune.wav";
inline constexpr const char* kDemoChimeFile = "SE\\DemoChime.wav";
inline constexpr int kDemoSoundRate = 22050;
// The tune: a lead-in of kDemoTuneLeadInHertz, then the looped notes, each a quarter second.
inline constexpr double kDemoTuneLeadInHertz = 220.0;
inline constexpr double kDemoTuneNotesHertz[] = {330.0, 392.0, 440.0, 392.0};
inline constexpr int kDemoTuneLoopStartMs = 500;
// The chime: a fifth of a second of one high tone.
inline constexpr double kDemoChimeHertz = 1760.0;
inline constexpr int kDemoChimeMs = 200;
// Map updates between two chimes, and the normal variable that counts them down to the next.
inline constexpr int kDemoChimeEvery = 120;
inline constexpr int kDemoChimeVariable = 13;

// Adds the sound records (system types 1 and 3: the tune as music 0, the chime as effect 0), the
// tune to the start map's row of type 0 (`startMap`; nothing when the row is not there), the
// chime to common event 0 (after what it does, so it still counts each update) and the two
// files, as (path under "Kelvarin", bytes), to `files`.
void AddDemoSounds(GameDatabase& system, int startMap, CommonEventList& events,
                   std::vector<std::pair<std::string, std::string>>& files);

}  // namespace toolkit
