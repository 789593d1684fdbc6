// Writes save files and their pieces byte by byte, for tests and fuzz seeds: the body around a
// game state (markers, head, trailing bytes) and the replay segment with recorded items, which
// the game itself never writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/data_file_writer.h"

namespace toolkit {

// The game's name as its saves carry it (Shift-JIS).
std::string SaveGameName();

struct SaveBodyParts {
    std::string gameName = SaveGameName();
    std::uint16_t formatNumber = 99;
    std::vector<std::uint8_t> state;  // the game-state segments, as they are
    std::uint8_t firstMarker = 0x19;
    std::uint8_t endMarker = 0x19;
    std::size_t trailingBytes = 0;    // junk behind the end marker
};

// The body from the first marker on (what follows the 20-byte header).
std::vector<std::uint8_t> MakeSaveBody(const SaveBodyParts& parts);
// The whole file: header and body, scrambled with the chosen seeds (plain with 0, 0, 0).
std::vector<std::uint8_t> MakeSaveFile(const SaveBodyParts& parts, const DataFileSeeds& seeds = {});

// One item of a replay segment: a run (code 1 to 249) carries both words, a seed (250) or a check
// (251) word A only.
struct ReplayItemBytes {
    std::uint8_t code = 0;
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
};
// The replay segment with items: the flag 1, the count and the items.
std::vector<std::uint8_t> MakeReplaySegment(const std::vector<ReplayItemBytes>& items);

}  // namespace toolkit
