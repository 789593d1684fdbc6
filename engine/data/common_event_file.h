// The common-event file "BasicData\CommonEvent.dat": a 10-byte data-file header, the marker
// 0x8F, a count, the records in id order and the marker 0x8F again. Read once at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/data/common_event.h"
#include "engine/base/data_file_cursor.h"

inline constexpr std::uint8_t kCommonEventFileMarker = 0x8F;
inline constexpr std::uint8_t kCommonEventRecordEnd = 0x8E;

// Loads `fileName` (relative to the data folder) into `list`, emptied first. A missing file
// shows "failed to read the common-event data" and gives false; a wrong first or last marker
// gives false silently; a body that ends early gives false after the "failed to read the
// common-event file" message. The list then holds what was read so far.
bool LoadCommonEvents(CommonEventList& list, std::string_view fileName);

// The same over a whole file held in `file` (unscrambled in place); the list is emptied first.
bool ParseCommonEventFile(CommonEventList& list, std::string_view fileName, std::span<std::uint8_t> file);

// Reads one record at the cursor; false when the bytes run out. A record whose closing byte is
// wrong shows the "failed to read the common-event file" message and reading goes on.
bool ReadCommonEvent(DataFileCursor& cursor, CommonEvent& record);

// Shows the "failed to read the common-event file" message.
void ShowCommonEventFileError();

