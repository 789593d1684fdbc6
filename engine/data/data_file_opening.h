// The opening the database, common-event and tile-set files share: unscramble the body behind
// the short header, then read the marker byte that says what kind of file it is.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/data_file_cursor.h"
#include "engine/data/data_file.h"
#include "engine/data/data_file_result.h"

// kRead with `cursor` behind the marker; kBroken when the file is shorter than its header and
// marker; kRefused when `isMarker` says the marker is another kind's.
template <typename IsMarker>
DataFileOutcome OpenShortDataFile(std::span<std::uint8_t> file, DataFileHeader& header, DataFileCursor& cursor,
                                  IsMarker isMarker)
{
    if (!UnscrambleDataFile(file, kShortDataFileHeader, header)) {
        return DataFileOutcome::kBroken;
    }
    cursor = DataFileCursor(file, kShortDataFileHeader);
    std::uint8_t marker = 0;
    if (!cursor.ReadU8(marker)) {
        return DataFileOutcome::kBroken;
    }
    return isMarker(marker) ? DataFileOutcome::kRead : DataFileOutcome::kRefused;
}
