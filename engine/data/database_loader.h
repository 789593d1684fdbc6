// Loading the three databases from their files in the data folder at start-up and at every
// game cycle (the changeable one).
#pragma once

#include <string_view>

#include "engine/data/game_database.h"

// Reads data folder + name + ".dat" into `db`. A missing file shows "database file could not
// be read", ends the library and the process (exit code 1). False when the file is broken.
// With the names option on, also reads name + ".project" (false when it cannot be read).
bool LoadDatabaseFile(GameDatabase& db, std::string_view name);

// Makes the three databases anew and loads them in the order system, user, changeable. The
// common events join this when their loader exists.
void LoadAllDatabases();

// The names option (off in this game): whether LoadDatabaseFile also reads the names file.
void SetDatabaseNamesOption(bool on);
