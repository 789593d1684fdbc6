/*
 * Checks the byte writer's length-prefixed strings, and that data files built from equal seeds
 * come out identical.
 */
#include "tools/lib/data_file_writer.h"

#include <gtest/gtest.h>

#include "tools/lib/byte_writer.h"

namespace {

TEST(ByteWriter, StringsCountTheirTerminatingZero)
{
    toolkit::ByteWriter w;
    w.String32("ab").String16("").I16(-2);
    // Lengths count the terminating zero: "ab" is 3 in four little-endian bytes and "" is 1 in
    // two; I16(-2) is FE FF.
    const std::vector<std::uint8_t> expected = {3, 0, 0, 0, 'a', 'b', 0, 1, 0, 0, 0xFE, 0xFF};
    EXPECT_EQ(w.Data(), expected);
}

TEST(DataFileWriter, ChosenSeedsGiveTheSameFileEveryTime)
{
    const std::vector<std::uint8_t> body = {1, 2, 3, 4, 5, 6, 7, 8};
    toolkit::DataFileSeeds seeds;
    seeds.seeds = {7, 0, 200};
    seeds.fillerSeed = 99;
    EXPECT_EQ(toolkit::MakeDataFile(body, 20, seeds), toolkit::MakeDataFile(body, 20, seeds));
    seeds.fillerSeed = 100;
    std::vector<std::uint8_t> other = toolkit::MakeDataFile(body, 20, seeds);
    // The chosen seeds stay at bytes 0, 3 and 9 whatever the filler seed, and the 8-byte body plus
    // 20 gives 28 bytes.
    EXPECT_EQ(other[0], 7);
    EXPECT_EQ(other[3], 0);
    EXPECT_EQ(other[9], 200);
    EXPECT_EQ(other.size(), 28u);
}

}  // namespace
