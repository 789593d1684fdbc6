// The outer form shared by every engine data file and save: a header of random-looking bytes
// carrying three seeds and a check byte, then the scrambled body. The loaders of databases,
// common events, tile sets and maps, and the save reader and writer, unwrap and wrap through here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Header lengths: 10 for database, common-event and tile-set files; 20 for maps and saves.
inline constexpr int kShortDataFileHeader = 10;
inline constexpr int kLongDataFileHeader = 20;

// The meaningful bytes of a header: seeds at offsets 0, 3, 9; check bytes at 2, 6, 8 (only the
// first is ever tested).
struct DataFileHeader {
    std::uint8_t seeds[3] = {0, 0, 0};
    std::uint8_t checks[3] = {0, 0, 0};

    // A file whose seeds are all 0 has a plain body that is neither unscrambled nor verified.
    bool IsScrambled() const { return seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0; }
};

// Takes the header from the file's first bytes and unscrambles everything behind the header in
// place. False, with nothing changed, when the file is shorter than its header.
bool UnscrambleDataFile(std::span<std::uint8_t> file, int headerLength, DataFileHeader& header);

// After parsing: when the file is scrambled, verifies the check byte over the body from the
// header's end up to `parsedEnd` (the offset right behind the last byte parsed). False on a
// mismatch: the file was altered or is broken, and the loader reports it as tampered.
bool VerifyDataFile(std::span<std::uint8_t> file, int headerLength, std::int64_t parsedEnd,
                    const DataFileHeader& header);

// Wraps a plain body with the given seeds (`fileName` is not used by the wrapping): the check byte is the body's byte sum (0 when every
// seed is 0, the body then stays plain), and the header's filler bytes are drawn from the C-runtime
// generator where the codec left it (or where the caller left it, for a plain body).
std::vector<std::uint8_t> EncodeDataFileWithSeeds(std::string_view fileName,
                                                  std::span<const std::uint8_t> body,
                                                  int headerLength, const std::uint8_t seeds[3]);

// The same two wrappings in place: `file` holds room for the header (its first `headerLength`
// bytes, overwritten) followed by the plain body, which is scrambled where it lies. Writers that
// build a large body behind its header room wrap it without a copy.
void WrapDataFileInPlaceWithSeeds(std::span<std::uint8_t> file, int headerLength, const std::uint8_t seeds[3]);
void WrapDataFileInPlace(std::span<std::uint8_t> file, int headerLength, std::uint32_t calendarSeconds);

// Wraps a plain body as the game writes its files: the C-runtime generator is seeded with
// `calendarSeconds` (the current time), three seeds are drawn (drawn once more when all three
// come out 0; a second all-zero draw is kept and writes a plain body).
std::vector<std::uint8_t> EncodeDataFile(std::string_view fileName, std::span<const std::uint8_t> body,
                                         int headerLength, std::uint32_t calendarSeconds);
