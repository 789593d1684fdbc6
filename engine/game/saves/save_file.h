// Save files: their names, the markers and head around the saved game state, the wrapping with
// the data-file codec, the bounded reading of a file, and the whole-or-nothing write. The save
// manager builds on these; nothing here knows what a game state holds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/data_file_cursor.h"
#include "engine/base/save_buffer.h"
#include "engine/data/data_file.h"

inline constexpr std::uint8_t kSaveBodyMarker = 0x19;
inline constexpr std::uint16_t kSaveFormatNumber = 99;
// Bytes a reader may leave unread behind the game state and still take the file.
inline constexpr std::int64_t kUnreadSaveBytesAllowed = 200;
// A file this large cannot have been written by the game: the writable size and the unread bytes.
inline constexpr std::int64_t kLargestSaveFile = SaveBuffer::kWriteCapacity + kUnreadSaveBytesAllowed;
// Slots 0 to 999; 0 is the one file named by a base name alone.
inline constexpr int kSaveSlotCount = 1000;
// The base name of numbered slots.
inline constexpr std::string_view kNumberedSaveBase = "Save\\SaveData";
// The folder the writer makes before each save.
inline constexpr std::string_view kSaveFolderName = "Save";

// The file of a slot under the start directory: slot n >= 1 is "<start>\<base>NN.sav" (two digits
// at least), slot 0 is "<start>\<base>" with no number and no extension.
std::string SaveSlotPath(std::string_view startDirectory, int slot, std::string_view baseName);
// "<start>\<name>" (one separator between them).
std::string PathUnderStart(std::string_view startDirectory, std::string_view name);

// A slot-0 name (a script's string, perhaps typed or downloaded) may only name a file under the
// start directory: empty names, absolute ones ("\x", "/x"), names with a drive ("C:\x", "C:x")
// and names with a ".." component (split at "\" and "/") are refused.
bool IsSlotZeroNameAllowed(std::string_view name);

// Writing: the body is built in the save buffer behind room for the header.
// Starts the body: header room, the first marker and the head (the game's name, the format
// number).
void BeginSaveBody(SaveBuffer& buffer, std::string_view gameName);
// Ends it with the end marker. False when the state did not fit the writable size.
bool EndSaveBody(SaveBuffer& buffer);
// Scrambles the body where it lies and fills the header, seeds drawn from `calendarSeconds`.
void WrapSaveFile(SaveBuffer& buffer, std::uint32_t calendarSeconds);

// Writes the wrapped file as `path`, whole or not at all. The free-space box
// ("システムエラー：ハードディスク容量が足りませんでした" / "不要なデータを削除して、ファイル容量を増やしてください")
// shows when the device of `startDirectory` has fewer than (file size - 200) bytes free, the
// write being tried anyway, or when the write finds the device full, once either way.
// False on any failure, logged, with the old file as it was and no temporary file left.
bool WriteSaveFile(std::string_view path, std::span<const std::uint8_t> file, std::string_view startDirectory);
// The free-space test before a write: fewer than (file size - 200) bytes free.
bool FreeSpaceIsShort(std::uint64_t freeBytes, std::int64_t fileSize);

// Reading.
enum class SaveFileRead {
    kRead,        // the whole file is in the bytes
    kMissing,     // there is no such file
    kUnreadable,  // it is there but cannot be read now (permissions, a device error)
    kTooLarge,    // larger than any save: not read
};
SaveFileRead ReadSaveFile(std::string_view path, std::vector<std::uint8_t>& bytes);

// What the opening of a read file found.
enum class SaveOpening {
    kOpened,     // unscrambled; the buffer's reader stands at the game state
    kShort,      // the data ends before the first marker or inside the head: not a save at all
    kCorrupt,    // the first marker is wrong
    kOtherGame,  // the head names another game (its box was shown)
};
// Unscrambles `file` and hands it to the buffer for reading, then reads the first marker and the
// head (CheckSaveHead). `header` receives the seeds and check bytes.
SaveOpening OpenSaveBody(std::vector<std::uint8_t>&& file, SaveBuffer& buffer, std::string_view gameName,
                         DataFileHeader& header);

// Reads the head at the cursor: a signed 16-bit length, that many bytes (the name up to its first
// zero) and the 16-bit format number. kShort when it does not fit in the data (a negative length
// included; the cursor is then marked failed). kOtherGame when the name is not `gameName`: the box
// shows "%s セーブエラー" with our name and "異なるゲーム「%s」のセーブデータをロードしようとしました"
// with the name read.
enum class SaveHeadCheck { kOurs, kShort, kOtherGame };
SaveHeadCheck CheckSaveHead(DataFileCursor& cursor, std::string_view gameName, std::uint16_t& formatNumber);

// What the end of a read body found.
enum class SaveClosing {
    kWhole,    // the end marker, with at most 200 bytes behind it
    kShort,    // no byte left for the end marker
    kCorrupt,  // a segment ran out or refused its data, more than 200 bytes are left, or a wrong end marker
};
SaveClosing CloseSaveBody(SaveBuffer& buffer);

// After a whole read: the check byte against the bytes read. A mismatch shows
// "ファイル %s が改竄されたか、破損している可能性があります。\nロードを中止します。" with `path` and ends
// the program with status 1.
void VerifySaveFileOrEnd(SaveBuffer& buffer, const DataFileHeader& header, std::string_view path);

// The corrupt-slot box: "セーブデータ%.2iが破損しています %d秒" with the slot and `value`.
void ShowCorruptSaveBox(int slot, std::int32_t value);
