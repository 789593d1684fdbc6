/*
 * Tests the layer over the codec: the header the toolkit writer lays out, UnscrambleDataFile
 * taking seeds from that header and restoring the body in place, and VerifyDataFile checking the
 * body sum up to a given length. A file goes through unscramble first and then verify with the
 * same header. A tampered result is passed to ReportDataFileResult, which ends the process.
 */
#include "engine/data/data_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/data/data_file_codec.h"
#include "engine/game/data_file_failure.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/data_file_writer.h"

namespace {

// Gives bytes i * 13 + 1 cut to a byte, so the body is not constant.
std::vector<std::uint8_t> SampleBody(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    return bytes;
}

TEST(DataFile, WrittenFileUnscramblesAndVerifies)
{
    for (int headerLength : {kShortDataFileHeader, kLongDataFileHeader}) {
        std::vector<std::uint8_t> body = SampleBody(100);
        toolkit::DataFileSeeds seeds;
        seeds.seeds = {1, 2, 3};
        std::vector<std::uint8_t> file = toolkit::MakeDataFile(body, headerLength, seeds);
        ASSERT_EQ(file.size(), body.size() + static_cast<std::size_t>(headerLength));
        // The seeds sit at header bytes 0, 3 and 9, and bytes 6 and 8 are written as 0. Every
        // other byte except byte 2 is filler.
        EXPECT_EQ(file[0], 1);
        EXPECT_EQ(file[3], 2);
        EXPECT_EQ(file[9], 3);
        EXPECT_EQ(file[6], 0);
        EXPECT_EQ(file[8], 0);
        for (int i = 0; i < headerLength; ++i) {
            if (i != 0 && i != 2 && i != 3 && i != 6 && i != 8 && i != 9) {
                EXPECT_LT(file[static_cast<std::size_t>(i)], 128) << i;  // filler is 0 to 127
            }
        }

        DataFileHeader header;
        // Works in place: afterwards the bytes behind the header equal the plain body, and the
        // header records that the file was scrambled.
        ASSERT_TRUE(UnscrambleDataFile(file, headerLength, header));
        EXPECT_TRUE(header.IsScrambled());
        EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + headerLength));
        testing_support::MessageRecorder recorder;
        // Verification runs on the restored body against the header's check byte, and success
        // shows no message.
        EXPECT_TRUE(VerifyDataFile(file, headerLength, static_cast<std::int64_t>(file.size()), header));
        EXPECT_TRUE(recorder.shown.empty());
    }
}

TEST(DataFile, PlainFileIsReadAsItIsWhateverItsCheckByte)
{
    std::vector<std::uint8_t> body = SampleBody(40);
    toolkit::DataFileSeeds seeds;
    seeds.seeds = {0, 0, 0};
    std::vector<std::uint8_t> file = toolkit::MakeDataFile(body, kShortDataFileHeader, seeds);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + kShortDataFileHeader));
    // With all seeds 0 the body is stored plain. Byte 2 is overwritten here, yet verification
    // still passes.
    file[2] = 0xEE;
    DataFileHeader header;
    ASSERT_TRUE(UnscrambleDataFile(file, kShortDataFileHeader, header));
    EXPECT_FALSE(header.IsScrambled());
    EXPECT_TRUE(VerifyDataFile(file, kShortDataFileHeader, static_cast<std::int64_t>(file.size()), header));
    EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + kShortDataFileHeader));
}

TEST(DataFile, BytesBehindTheParsedEndAndSpareHeaderBytesAreNotChecked)
{
    std::vector<std::uint8_t> body = SampleBody(60);
    std::vector<std::uint8_t> file = toolkit::MakeDataFile(body, kShortDataFileHeader);
    // A trailing byte the reader never parses, and header bytes that carry no meaning.
    file.push_back(0x99);
    file[1] ^= 0x55;  // filler
    file[6] = 0x42;   // second check byte: read, never tested
    file[8] = 0x43;
    DataFileHeader header;
    ASSERT_TRUE(UnscrambleDataFile(file, kShortDataFileHeader, header));
    testing_support::MessageRecorder recorder;
    // The length passed leaves out the appended byte, and the altered filler and bytes 6 and 8 do
    // not fail the check.
    EXPECT_TRUE(VerifyDataFile(file, kShortDataFileHeader, static_cast<std::int64_t>(file.size()) - 1, header));
    EXPECT_TRUE(recorder.shown.empty());
}

TEST(DataFile, FileShorterThanItsHeaderIsRefused)
{
    // Files of 0, 1 and 9 bytes are refused and left unchanged, 10 bytes suffice for the short
    // header, and 19 bytes are still too few for the long one.
    for (std::size_t size : {0u, 1u, 9u}) {
        std::vector<std::uint8_t> file(size, 7);
        DataFileHeader header;
        EXPECT_FALSE(UnscrambleDataFile(file, kShortDataFileHeader, header));
        EXPECT_EQ(file, std::vector<std::uint8_t>(size, 7));
    }
    std::vector<std::uint8_t> tenBytes(10, 0);
    std::vector<std::uint8_t> nineteen(19, 0);
    DataFileHeader header;
    EXPECT_TRUE(UnscrambleDataFile(tenBytes, kShortDataFileHeader, header));
    EXPECT_FALSE(UnscrambleDataFile(nineteen, kLongDataFileHeader, header));
}

TEST(DataFile, GameWriterDrawsSeedsFromTheCalendarSeed)
{
    std::vector<std::uint8_t> body = SampleBody(33);
    // EncodeDataFile seeds the generator from its last argument, so equal seeds give identical
    // files.
    std::vector<std::uint8_t> first = EncodeDataFile("s", body, kLongDataFileHeader, 1700000000u);
    std::vector<std::uint8_t> second = EncodeDataFile("s", body, kLongDataFileHeader, 1700000000u);
    EXPECT_EQ(first, second);

    CRuntimeSrand(1700000000u);
    std::uint8_t seeds[3];
    for (std::uint8_t& seed : seeds) {
        // Each seed is bits 4 to 11 of one draw: a draw of 41 (0x029) masks to 0x020 and shifts to
        // 2.
        seed = static_cast<std::uint8_t>((CRuntimeRand() & 0xFF0) >> 4);
    }
    EXPECT_EQ(first[0], seeds[0]);
    EXPECT_EQ(first[3], seeds[1]);
    EXPECT_EQ(first[9], seeds[2]);

    DataFileHeader header;
    ASSERT_TRUE(UnscrambleDataFile(first, kLongDataFileHeader, header));
    EXPECT_TRUE(std::equal(body.begin(), body.end(), first.begin() + kLongDataFileHeader));
}

TEST(DataFileDeathTest, TamperedBodyEndsTheProcess)
{
    std::vector<std::uint8_t> file = toolkit::MakeDataFile(SampleBody(40), kShortDataFileHeader);
    // Flipping the top bit of file byte 20, inside the body, changes the sum. Verification fails,
    // and reporting it as tampered exits with code 1 and a message matching the pattern.
    file[20] ^= 0x80;
    EXPECT_EXIT(
        {
            testing_support::SendMessagesToStderr();
            DataFileHeader header;
            UnscrambleDataFile(file, kShortDataFileHeader, header);
            if (!VerifyDataFile(file, kShortDataFileHeader, static_cast<std::int64_t>(file.size()), header)) {
                ReportDataFileResult(MakeDataFileResult(DataFileKind::kCommonEvents, DataFileOutcome::kTampered,
                                                        "BasicData\\CommonEvent.dat"));
            }
        },
        testing::ExitedWithCode(1), "改竄されたか");
}

}  // namespace
