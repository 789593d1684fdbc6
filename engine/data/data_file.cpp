// Unwrapping and wrapping engine data files.
#include "engine/data/data_file.h"

#include "engine/data/data_file_codec.h"

namespace {

// Header offsets of the seeds and check bytes; the wrappers write them over the random filler and
// UnscrambleDataFile reads them back.
constexpr int kSeedOffsets[3] = {0, 3, 9};
constexpr int kCheckOffsets[3] = {2, 6, 8};

}  // namespace

bool UnscrambleDataFile(std::span<std::uint8_t> file, int headerLength, DataFileHeader& header)
{
    // Headers under 10 bytes are refused, so offset 9 always lies inside the file; on refusal
    // neither header nor file changes.
    if (headerLength < kShortDataFileHeader || static_cast<std::int64_t>(file.size()) < headerLength) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        header.seeds[i] = file[kSeedOffsets[i]];
        header.checks[i] = file[kCheckOffsets[i]];
    }
    // Unscrambles from header end to file end; all-zero seeds leave the body plain. Checking waits
    // until parsing finds where the body ends.
    DataFileCodec(file, headerLength, static_cast<std::int64_t>(file.size()), 3, header.seeds, kCodecScramble,
                  nullptr);
    return true;
}

bool VerifyDataFile(std::span<std::uint8_t> file, int headerLength, std::int64_t parsedEnd,
                    const DataFileHeader& header)
{
    if (!header.IsScrambled()) {
        return true;
    }
    // Copied since the codec takes a mutable pointer; with no seeds it runs no passes and just
    // compares the byte sum of [headerLength, parsedEnd) with checks[0].
    std::uint8_t check = header.checks[0];
    return DataFileCodec(file, headerLength, parsedEnd, 0, nullptr, kCodecVerify, &check);
}

void WrapDataFileInPlaceWithSeeds(std::span<std::uint8_t> file, int headerLength, const std::uint8_t seeds[3])
{
    if (static_cast<std::int64_t>(file.size()) < headerLength) {
        return;
    }
    std::uint8_t checks[3] = {0, 0, 0};
    // Mode -3 is at or below kCodecEncode, so checks[0] takes the plain body's byte sum before the
    // passes; all-zero seeds return early, leaving the checks 0.
    DataFileCodec(file, headerLength, static_cast<std::int64_t>(file.size()), 3, seeds, -3, &checks[0]);
    // Drawn after the codec, so when the body is scrambled the filler continues the generator from
    // where its last pass ended.
    for (int i = 0; i < headerLength; ++i) {
        file[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((CRuntimeRand() & 0xFF00) >> 8);
    }
    for (int i = 0; i < 3; ++i) {
        file[kSeedOffsets[i]] = seeds[i];
        file[kCheckOffsets[i]] = checks[i];
    }
}

void WrapDataFileInPlace(std::span<std::uint8_t> file, int headerLength, std::uint32_t calendarSeconds)
{
    CRuntimeSrand(calendarSeconds);
    std::uint8_t seeds[3];
    // Bits 4 to 11 of a draw, giving 0 to 255.
    for (std::uint8_t& seed : seeds) {
        seed = static_cast<std::uint8_t>((CRuntimeRand() & 0xFF0) >> 4);
    }
    if (seeds[0] == 0 && seeds[1] == 0 && seeds[2] == 0) {
        for (std::uint8_t& seed : seeds) {
            seed = static_cast<std::uint8_t>((CRuntimeRand() & 0xFF0) >> 4);
        }
    }
    WrapDataFileInPlaceWithSeeds(file, headerLength, seeds);
}

std::vector<std::uint8_t> EncodeDataFileWithSeeds(std::string_view /*fileName*/,
                                                  std::span<const std::uint8_t> body,
                                                  int headerLength, const std::uint8_t seeds[3])
{
    if (headerLength < kShortDataFileHeader) {
        headerLength = kShortDataFileHeader;
    }
    // For a 10-byte header and a 100-byte body: 110 bytes, body at offsets 10 to 109.
    std::vector<std::uint8_t> file(static_cast<std::size_t>(headerLength) + body.size());
    std::copy(body.begin(), body.end(), file.begin() + headerLength);
    WrapDataFileInPlaceWithSeeds(file, headerLength, seeds);
    return file;
}

std::vector<std::uint8_t> EncodeDataFile(std::string_view /*fileName*/, std::span<const std::uint8_t> body,
                                         int headerLength, std::uint32_t calendarSeconds)
{
    if (headerLength < kShortDataFileHeader) {
        headerLength = kShortDataFileHeader;
    }
    std::vector<std::uint8_t> file(static_cast<std::size_t>(headerLength) + body.size());
    std::copy(body.begin(), body.end(), file.begin() + headerLength);
    WrapDataFileInPlace(file, headerLength, calendarSeconds);
    return file;
}
