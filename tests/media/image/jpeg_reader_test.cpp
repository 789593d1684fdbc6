// The JPEG reader: colour, grey, progressive and CMYK files against libjpeg's own decode, the
// unpadded pitch of odd widths, streams cut short, and the streams it refuses.
#include <gtest/gtest.h>

#include "tests/media/image/image_test_support.h"
#include "tests/media/image/jpeg_test_writer.h"

namespace {

using imagetest::Decode;
using imagetest::Decoded;
using imagetest::JpegFixture;

JpegFixture Fixture(int width, int height, J_COLOR_SPACE space = JCS_RGB, bool progressive = false)
{
    JpegFixture s;
    s.width = width;
    s.height = height;
    s.space = space;
    s.progressive = progressive;
    return s;
}

class JpegFiles : public testing::TestWithParam<JpegFixture> {};

TEST_P(JpegFiles, MatchLibjpegsOwnDecodeAsBlueGreenRed)
{
    const JpegFixture& s = GetParam();
    const std::vector<std::uint8_t> file = imagetest::WriteJpeg(s);
    int components = 0;
    const std::vector<std::uint8_t> reference = imagetest::ReferenceJpeg(file, components);
    Decoded d;
    Decode(d, file);
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.image.width, s.width);
    ASSERT_EQ(d.image.height, s.height);
    const bool grey = components == 1;
    EXPECT_EQ(d.image.format.depth, grey ? 8 : 24);
    EXPECT_EQ(d.image.pitch, s.width * (grey ? 1 : 3));  // not padded to 4
    if (grey) {
        EXPECT_EQ(d.image.format.palette[200], 0xC8C8C8u);
    }
    for (int y = 0; y < s.height; ++y) {
        const std::uint8_t* ours = d.image.pixels + static_cast<std::size_t>(y) * d.image.pitch;
        const std::uint8_t* ref = reference.data() + static_cast<std::size_t>(y) * s.width * components;
        for (int x = 0; x < s.width; ++x) {
            if (grey) {
                ASSERT_EQ(ours[x], ref[x]) << x << "," << y;
            } else {
                ASSERT_EQ(ours[3 * x], ref[3 * x + 2]) << x << "," << y;
                ASSERT_EQ(ours[3 * x + 1], ref[3 * x + 1]) << x << "," << y;
                ASSERT_EQ(ours[3 * x + 2], ref[3 * x]) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Jpeg, JpegFiles,
                         testing::Values(Fixture(3, 5), Fixture(3, 5, JCS_GRAYSCALE), Fixture(33, 17),
                                         Fixture(40, 24, JCS_RGB, true), Fixture(21, 9, JCS_GRAYSCALE, true),
                                         Fixture(1, 1)));

// Four inks stored inverted (the Adobe marker libjpeg writes with them) become blue, green and
// red as ink times black.
TEST(JpegReader, CmykBecomesRgb24)
{
    const std::vector<std::uint8_t> file = imagetest::WriteJpeg(Fixture(10, 6, JCS_CMYK));
    int components = 0;
    const std::vector<std::uint8_t> reference = imagetest::ReferenceJpeg(file, components);
    ASSERT_EQ(components, 4);
    Decoded d;
    Decode(d, file);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.image.format.depth, 24);
    EXPECT_EQ(d.image.pitch, 30);
    for (int i = 0; i < 60; ++i) {
        const std::uint8_t* cmyk = &reference[static_cast<std::size_t>(i) * 4];
        const std::uint8_t* bgr = d.image.pixels + static_cast<std::size_t>(i) * 3;
        ASSERT_EQ(bgr[0], cmyk[2] * cmyk[3] / 255) << i;
        ASSERT_EQ(bgr[1], cmyk[1] * cmyk[3] / 255) << i;
        ASSERT_EQ(bgr[2], cmyk[0] * cmyk[3] / 255) << i;
    }
}

TEST(JpegReader, StreamCutInsideTheImageDataStillLoads)
{
    const std::vector<std::uint8_t> file = imagetest::WriteJpeg(Fixture(64, 64));
    for (std::size_t keep : {file.size() - 2, file.size() * 2 / 3, file.size() / 2}) {
        Decoded d;
        Decode(d, std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(keep)));
        ASSERT_EQ(d.result, 0) << keep;
        EXPECT_EQ(d.image.width, 64);
        EXPECT_EQ(d.image.height, 64);
    }
}

// A stream whose reads fail from some byte on, while its length says there is more.
struct FailingStream {
    static inline std::int64_t failFrom = 0;
    static std::int64_t Read(void* buffer, std::int64_t size, std::int64_t count, StreamHandle s)
    {
        if (MemoryStreamTell(s) >= failFrom) return 0;
        const std::int64_t room = failFrom - MemoryStreamTell(s);
        return MemoryStreamRead(buffer, 1, std::min(size * count, room), s) > 0 ? 1 : 0;
    }
};

// A read that fails is the end of the data: the picture is what the bytes before it hold,
// as if the file ended there, never an old buffer decoded a second time.
TEST(JpegReader, FailedReadCountsAsTheEnd)
{
    const std::vector<std::uint8_t> file = imagetest::WriteJpeg(Fixture(64, 64));
    FailingStream::failFrom = static_cast<std::int64_t>(file.size() / 2);
    DataStreamTable table = MemoryStreamTable();
    table.read = FailingStream::Read;
    MemoryStreamRecord* record = OpenMemoryStream(file.data(), file.size());
    ImageStream stream{table, reinterpret_cast<StreamHandle>(record)};
    Decoded failing;
    failing.result = LoadJpegImage(&stream, &failing.image);
    CloseMemoryStream(stream.handle);
    Decoded cut;
    Decode(cut, std::vector<std::uint8_t>(file.begin(), file.begin() + FailingStream::failFrom), LoadJpegImage);
    ASSERT_EQ(failing.result, 0);
    ASSERT_EQ(cut.result, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(failing.image.pixels, failing.image.pixels + 64 * 64 * 3),
              std::vector<std::uint8_t>(cut.image.pixels, cut.image.pixels + 64 * 64 * 3));
}

TEST(JpegReader, RefusesEmptyHeaderOnlyAndHugeStreams)
{
    const std::vector<std::uint8_t> file = imagetest::WriteJpeg(Fixture(8, 8));
    // The frame header's height and width (after FF C0, length, precision) set to 32767 x 32767.
    std::vector<std::uint8_t> huge = file;
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0x7F, huge[i + 6] = 0xFF, huge[i + 7] = 0x7F, huge[i + 8] = 0xFF;
            break;
        }
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"start marker only", {0xFF, 0xD8}},
        {"cut inside the headers", std::vector<std::uint8_t>(file.begin(), file.begin() + 40)},
        {"area past the bound", huge},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, c.bytes, LoadJpegImage);
        EXPECT_EQ(d.result, -1) << c.name;
    }
}

}  // namespace
