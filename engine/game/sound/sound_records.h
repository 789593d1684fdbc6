// The sound records of the system database (type kind + 1, one record per sound id), read in
// place: the sound manager reads them on every request, so nothing here copies a name.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/game_database.h"

// Items of a sound record.
inline constexpr int kSoundItemFileName = 0;
inline constexpr int kSoundItemVolume = 1;
inline constexpr int kSoundItemFrequency = 2;
inline constexpr int kSoundItemThree = 3;  // music and background: loop start (ms); effects: kept value

// The number of sound records of `kind` (0 when the type is missing or empty).
std::int32_t SoundRecordCount(const GameDatabase& db, int kind);
// True when `id` names a record of `kind`.
bool HasSoundRecord(const GameDatabase& db, int kind, std::int32_t id);
// The record's file name, or null when the record or its name item is not there.
const std::string* SoundFileName(const GameDatabase& db, int kind, std::int32_t id);
// A number item of the record (what the database's cell reader gives).
std::int32_t SoundRecordNumber(const GameDatabase& db, int kind, std::int32_t id, int item);
