// Loading a database from its file in the data folder, at start-up and at every game cycle (the
// changeable one).
#pragma once

#include <string_view>

#include "engine/data/data_file_result.h"
#include "engine/data/game_database.h"

// Whether a load also reads the editor's names file (never in this game).
enum class DatabaseNamesFile { kSkip, kRead };

// Reads data folder + name + ".dat" into `db`: missing when the file cannot be opened; broken,
// refused or tampered as ParseDatabaseFile finds it. With kRead, also reads name + ".project";
// when that cannot be read the result is a broken names file.
DataFileResult LoadDatabaseFile(GameDatabase& db, std::string_view name, DatabaseNamesFile names = DatabaseNamesFile::kSkip);
