// Tile sets: the chip graphics a map's tile numbers index, with a tag and a passability flag
// byte per chip, and their file "BasicData\TileSetData.dat". Read each time a map is entered.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kTilesetGraphicCount = 8;

struct Tileset {
    std::string name;
    // File 0 holds the plain chips, files 1 to 7 the autotile graphics.
    std::array<std::string, kTilesetGraphicCount> graphicFiles;
    std::vector<std::uint8_t> tags{0, 1, 2, 3, 4, 5, 6, 7};  // one per chip number
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(8, 0);  // passability per chip

    bool operator==(const Tileset&) const = default;
};

using TilesetList = std::vector<Tileset>;

// A list holding one default tile set.
TilesetList ConstructTilesetList();

// The tile set a map names, nullptr when the number is outside the list.
const Tileset* FindTileset(const TilesetList& list, std::int32_t tilesetNumber);

