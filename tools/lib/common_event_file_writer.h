// Writes "BasicData\CommonEvent.dat" files for tests, fuzz seeds and the demo game.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/common_event.h"
#include "tools/lib/data_file_writer.h"

namespace toolkit {

// The plain body: marker, count, records, marker. Each record's stored id is its `id` member.
// Empty when a command or text is too long for the layout.
std::vector<std::uint8_t> MakeCommonEventFileBody(const CommonEventList& list);

// The whole file with a 10-byte header and the body scrambled with the chosen seeds.
std::vector<std::uint8_t> MakeCommonEventFile(const CommonEventList& list,
                                              const DataFileSeeds& seeds = {});

// Three common events: start kinds and conditions, commands with strings and a move route,
// extra bytes with an extra text, and one record with no extra bytes.
CommonEventList SampleCommonEvents();

}  // namespace toolkit
