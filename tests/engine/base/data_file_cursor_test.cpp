/*
 * Pins down the cursor's contract over a byte vector: values read little-endian in order, a failed
 * read moves nothing and leaves the cursor failed, strings carry a length prefix and stop at their
 * first zero, counts are checked against the bytes left, and a start offset past the end is
 * clamped.
 */
#include "engine/base/data_file_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DataFileCursor, ReadsLittleEndianValuesInOrder)
{
    // Nine bytes in reading order: 0xAB is the u8, 34 12 is 0x1234, FE FF FF FF is 0xFFFFFFFE and
    // so -2, and 80 00 is 0x0080, which uses all 1+2+4+2 bytes.
    std::vector<std::uint8_t> bytes = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x80, 0x00};
    DataFileCursor cursor(bytes);
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::int16_t i16 = 0;
    EXPECT_TRUE(cursor.ReadU8(u8));
    EXPECT_TRUE(cursor.ReadU16(u16));
    EXPECT_TRUE(cursor.ReadI32(i32));
    EXPECT_TRUE(cursor.ReadI16(i16));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(i16, 0x0080);
    EXPECT_EQ(cursor.Remaining(), 0);
    EXPECT_FALSE(cursor.Failed());
}

TEST(DataFileCursor, ReadPastTheEndFailsAndSticks)
{
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    DataFileCursor cursor(bytes);
    std::int32_t value = 77;
    // Four bytes are needed and three remain, so the target keeps 77 and the position stays at 0.
    EXPECT_FALSE(cursor.ReadI32(value));
    EXPECT_EQ(value, 77);
    EXPECT_TRUE(cursor.Failed());
    std::uint8_t byte = 0;
    EXPECT_FALSE(cursor.ReadU8(byte));  // the bytes are there, but the segment is already broken
    EXPECT_EQ(cursor.Position(), 0);
}

TEST(DataFileCursor, StringsStopAtTheFirstZeroAndCheckTheirLength)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool ok;
        std::string text;
    };
    // Each case is a 32-bit length followed by a field of that many bytes. {4,0,0,0,'a',0,'b',0}
    // gives "a", because everything after the first zero in the field is dropped. On any failure
    // the text keeps "unchanged".
    const Case cases[] = {
        {{3, 0, 0, 0, 'a', 'b', 0}, true, "ab"},
        {{1, 0, 0, 0, 0}, true, ""},
        {{4, 0, 0, 0, 'a', 0, 'b', 0}, true, "a"},
        {{2, 0, 0, 0, 'x', 'y'}, true, "xy"},                  // no zero: the whole field
        {{0, 0, 0, 0}, true, ""},
        {{5, 0, 0, 0, 'a', 0}, false, ""},                     // runs past the end
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, ""},           // negative length
        {{0xFF, 0xFF, 0xFF, 0x7F, 'a'}, false, ""},           // huge length
        {{1, 0}, false, ""},                                   // length itself cut short
    };
    for (const Case& c : cases) {
        DataFileCursor cursor(c.bytes);
        std::string text = "unchanged";
        EXPECT_EQ(cursor.ReadString32(text), c.ok);
        EXPECT_EQ(text, c.ok ? c.text : "unchanged");
        EXPECT_EQ(cursor.Failed(), !c.ok);
    }
    // The 16-bit form: {3,0} takes the field 'h','i',0, and the next prefix {0xFF,0xFF} is
    // refused.
    std::vector<std::uint8_t> sixteen = {3, 0, 'h', 'i', 0, 0xFF, 0xFF};
    DataFileCursor cursor(sixteen);
    std::string text;
    EXPECT_TRUE(cursor.ReadString16(text));
    EXPECT_EQ(text, "hi");
    EXPECT_FALSE(cursor.ReadString16(text));  // length -1
}

TEST(DataFileCursor, CountsAreCheckedAgainstWhatRemains)
{
    std::vector<std::uint8_t> bytes(40);
    struct Case {
        std::int64_t count, each;
        bool ok;
    };
    // Forty bytes remain. 10x4 needs exactly 40 and passes, 11x4 needs 44 and fails, 1000x0 needs
    // none and passes, and a negative or huge count fails and sets Failed.
    const Case cases[] = {
        {0, 4, true},  {10, 4, true},          {11, 4, false},        {-1, 4, false},
        {0x7FFFFFFF, 4, false}, {1000, 0, true}, {40, 1, true},      {41, 1, false},
    };
    for (const Case& c : cases) {
        DataFileCursor cursor(bytes);
        EXPECT_EQ(cursor.CheckCount(c.count, c.each), c.ok) << c.count << " x " << c.each;
        EXPECT_EQ(cursor.Failed(), !c.ok);
    }
}

TEST(DataFileCursor, StartsBehindAHeaderAndClampsAStartPastTheEnd)
{
    std::vector<std::uint8_t> bytes = {9, 9, 5};
    // A start of 2 skips the two 9s, so the first read gives 5.
    DataFileCursor cursor(bytes, 2);
    std::uint8_t byte = 0;
    EXPECT_TRUE(cursor.ReadU8(byte));
    EXPECT_EQ(byte, 5);
    DataFileCursor past(bytes, 99);
    EXPECT_EQ(past.Remaining(), 0);
    EXPECT_FALSE(past.Skip(1));
}

}  // namespace
