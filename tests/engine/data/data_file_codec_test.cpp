/*
 * Tests DataFileCodec, which scrambles or unscrambles a byte range in place using draws from
 * CRuntimeSrand and CRuntimeRand, and can write or verify a one-byte sum of the plain range.
 * Results are compared with ReferenceScramble, which draws one value at a time. The generator's
 * state after the codec is checked too. In these tests mode -3 scrambles and writes the check
 * byte, 0 unscrambles and 3 verifies.
 */
#include "engine/data/data_file_codec.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/game/data_file_failure.h"
#include "tests/engine/data/scramble_reference.h"
#include "tests/engine/support/message_recorder.h"

namespace data_file_codec_test {
namespace {

// Adds with wraparound modulo 256, the width of the check byte; 200 + 100 gives 44.
std::uint8_t Sum(const std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t end)
{
    std::uint8_t sum = 0;
    for (std::size_t i = start; i < end; ++i) {
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    return sum;
}

using testing_support::ReferenceScramble;

// Gives varied bytes, i * 37 + 11 cut to a byte; index 7 gives 270, stored as 14.
std::vector<std::uint8_t> SampleBody(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return bytes;
}

// The generator steps state = state * 214013 + 2531011 and returns bits 16 to 30, as the last test
// recomputes. Seed 1 becomes 2745024, and 2745024 >> 16 is 41. Seed 0 becomes 2531011, which gives
// 38.
TEST(CRuntimeRandom, FirstDrawFromStateOneIs41AndSequenceMatches)
{
    CRuntimeSrand(1);
    EXPECT_EQ(CRuntimeRand(), 41);
    EXPECT_EQ(CRuntimeRand(), 18467);
    EXPECT_EQ(CRuntimeRand(), 6334);
    CRuntimeSrand(0);
    EXPECT_EQ(CRuntimeRand(), 38);
}

TEST(DataFileCodec, RoundTripWritesTheCheckByteOfThePlainBody)
{
    const std::uint8_t seeds[3] = {1, 2, 3};
    std::vector<std::uint8_t> plain = SampleBody(300);
    std::vector<std::uint8_t> data = plain;
    std::uint8_t check = 0;
    // Three seeds over bytes 10 to 299; the first 10 bytes stand for a header and must stay
    // unchanged.
    DataFileCodec(data, 10, 300, 3, seeds, -3, &check);
    EXPECT_EQ(check, Sum(plain, 10, 300));
    EXPECT_NE(data, plain);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 10, plain.begin()));  // header untouched

    std::vector<std::uint8_t> reference = plain;
    ReferenceScramble(reference, 10, seeds);
    EXPECT_EQ(data, reference);

    // Unscrambling leaves the check byte alone, so the 0x5A marker survives.
    std::uint8_t untouched = 0x5A;
    DataFileCodec(data, 10, 300, 3, seeds, 0, &untouched);
    EXPECT_EQ(data, plain);
    EXPECT_EQ(untouched, 0x5A);
}

TEST(DataFileCodec, AllZeroSeedsLeaveTheDataAlone)
{
    const std::uint8_t seeds[3] = {0, 0, 0};
    std::vector<std::uint8_t> data = SampleBody(50);
    std::uint8_t check = 0x77;
    DataFileCodec(data, 0, 50, 3, seeds, -1, &check);
    EXPECT_EQ(data, SampleBody(50));
    EXPECT_EQ(check, 0x77);
    // Not verified either: a wrong check byte does not end the process.
    DataFileCodec(data, 0, 50, 3, seeds, 3, &check);
}

TEST(DataFileCodec, OneNonZeroSeedRunsEveryPassUpToTheSeedCount)
{
    const std::uint8_t seeds[3] = {5, 0, 0};
    std::vector<std::uint8_t> data = SampleBody(64);
    DataFileCodec(data, 0, 64, 3, seeds, 0, nullptr);
    std::vector<std::uint8_t> reference = SampleBody(64);
    ReferenceScramble(reference, 0, seeds);  // the seed-0 passes run as well
    EXPECT_EQ(data, reference);
}

TEST(DataFileCodec, EmptyOrInvertedRangeChangesNothingAndSumsToZero)
{
    const std::uint8_t seeds[3] = {9, 9, 9};
    std::vector<std::uint8_t> data = SampleBody(20);
    std::uint8_t check = 0x44;
    // An end before the start is an empty range: nothing changes and the sum is 0. An end past the
    // buffer is clipped, so 5 to 1000 on 20 bytes scrambles bytes 5 to 19.
    DataFileCodec(data, 15, 10, 3, seeds, -1, &check);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(data, SampleBody(20));
    DataFileCodec(data, 5, 1000, 3, seeds, 0, nullptr);  // clipped to the buffer
    std::vector<std::uint8_t> reference = SampleBody(20);
    ReferenceScramble(reference, 5, seeds);
    EXPECT_EQ(data, reference);
}

TEST(DataFileCodec, VerifyPassesOnAMatchingSum)
{
    std::vector<std::uint8_t> data = SampleBody(30);
    std::uint8_t check = Sum(data, 3, 30);
    testing_support::MessageRecorder recorder;
    // With no seeds, only the sum of bytes 3 to 29 is compared with check.
    EXPECT_TRUE(DataFileCodec(data, 3, 30, 0, nullptr, 3, &check));
    EXPECT_TRUE(recorder.shown.empty());
}

TEST(DataFileCodecDeathTest, CheckMismatchEndsTheProcessWithCodeOneAfterTheMessage)
{
    std::vector<std::uint8_t> data = SampleBody(30);
    std::uint8_t check = static_cast<std::uint8_t>(Sum(data, 3, 30) + 1);
    // The child sends messages to stderr so EXPECT_EXIT can match them. The four source
    // backslashes become two in the string, which the regex reads as one literal backslash.
    EXPECT_EXIT(
        {
            testing_support::SendMessagesToStderr();
            if (!DataFileCodec(data, 3, 30, 0, nullptr, 3, &check)) {
                ReportDataFileResult(
                    MakeDataFileResult(DataFileKind::kDatabase, DataFileOutcome::kTampered, "BasicData\\DataBase"));
            }
        },
        testing::ExitedWithCode(1),
        "ファイル BasicData\\\\DataBase が改竄されたか、破損している可能性があります。\n"
        "ロードを中止します。");
}

}  // namespace

// The codec draws its streams many at a time; every range length and start, with one to three
// seeds, gives the bytes of the one-draw-at-a-time reference and leaves the generator where
// the serial walk leaves it.
TEST(DataFileCodec, EveryLengthMatchesTheSerialReference)
{
    const std::uint8_t seeds[3] = {0xA7, 0x01, 0xFE};
    for (std::size_t start : {0u, 3u, 17u}) {
        for (std::size_t size = start; size < start + 300; ++size) {
            std::vector<std::uint8_t> data = SampleBody(size);
            std::vector<std::uint8_t> reference = data;
            ReferenceScramble(reference, start, seeds);
            DataFileCodec(data, static_cast<std::int64_t>(start), static_cast<std::int64_t>(size), 3, seeds,
                          kCodecScramble, nullptr);
            ASSERT_EQ(data, reference) << "start " << start << " size " << size;

            // After the last pass (stride 5, seed 0xFE) the generator has made its draws.
            const int afterCodec = CRuntimeRand();
            // Recomputes the generator. It is seeded with the last seed and steps once for each
            // position start, start + 5 and so on below size, and the next draw takes one more
            // step. Start 0 and size 12 step for 0, 5 and 10, and the fourth step yields
            // afterCodec. Size equal to start tests the empty range.
            std::uint32_t state = seeds[2];
            for (std::size_t i = start; i < size; i += 5) state = state * 214013u + 2531011u;
            state = state * 214013u + 2531011u;
            ASSERT_EQ(afterCodec, static_cast<int>((state >> 16) & 0x7FFF)) << "size " << size;
        }
    }
}

}  // namespace data_file_codec_test
