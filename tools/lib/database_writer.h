// Writes database files (and names files) from GameDatabase values, for tests, fuzz seeds and
// the demo game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/data/game_database.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/data_file_writer.h"

namespace toolkit {

struct DatabaseFileOptions {
    std::uint8_t openingMarker = 0xC0;
    std::uint8_t closingMarker = 0xC0;
    DataFileSeeds seeds;
};

// Appends one type as a database file stores it: a type whose leading value is below -1
// starts with it and then the item count; any other starts with the item count itself.
// Records carry exactly the numbers and strings its descriptors promise (missing ones 0 or "").
void WriteDatabaseType(ByteWriter& out, const DatabaseTypeData& type);

// The plain body of a database file: markers, type count and types.
std::vector<std::uint8_t> MakeDatabaseBody(const GameDatabase& db, const DatabaseFileOptions& options = {});
// The whole file: header and the body scrambled with the chosen seeds.
std::vector<std::uint8_t> MakeDatabaseFile(const GameDatabase& db, const DatabaseFileOptions& options = {});
// A names file from db's layouts.
std::vector<std::uint8_t> MakeDatabaseNamesFile(const GameDatabase& db);

// Writes `<dataFolder>/BasicData/<baseName>.dat`. False when it cannot be written.
bool WriteDatabaseFile(const std::filesystem::path& dataFolder, const char* baseName, const GameDatabase& db,
                       const DatabaseFileOptions& options = {});

// A small database for tests and seeds: type 0 with numbers and strings, type 1 with a
// leading value, type 2 without records.
GameDatabase SampleDatabase();

}  // namespace toolkit
