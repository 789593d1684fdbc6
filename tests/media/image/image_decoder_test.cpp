// DecodeImageStream: each built-in format is found whatever its place in the walk, user loaders
// come first, each loader starts at offset 0, and data no loader accepts leaves the stream open.
#include <gtest/gtest.h>

#include "tests/media/image/image_test_support.h"
#include "tests/media/image/jpeg_test_writer.h"
#include "tests/media/image/png_test_writer.h"

namespace {

using imagetest::Decode;
using imagetest::Decoded;

TEST(DecodeImageStream, FindsEveryBuiltInFormat)
{
    const toolkit::ToolImage picture = imagetest::Pattern(6, 4, true);
    toolkit::BmpOptions bmp;
    toolkit::TgaOptions tga;
    tga.depth = 32;
    // With no loader named, each file goes through the full walk. The BMP, JPEG and PNG files give
    // 24-bit images, while raw BGRA, 32-bit TGA and the default DDS give 32-bit ones.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int depth;
    } cases[] = {
        {"BMP", toolkit::WriteBmp(picture, bmp), 24},
        {"JPEG", imagetest::WriteJpeg(imagetest::JpegFixture{}), 24},
        {"PNG", imagetest::WritePng(imagetest::PngFixture{}), 24},
        {"raw BGRA", toolkit::WriteRawBgra(picture, false), 32},
        {"TGA", toolkit::WriteTga(picture, tga), 32},
        {"DDS", toolkit::WriteDds(picture, toolkit::DdsOptions{}), 32},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(d, c.file);
        ASSERT_EQ(d.result, 0) << c.name;
        EXPECT_EQ(d.image.format.depth, c.depth) << c.name;
        EXPECT_NE(d.image.pixels, nullptr) << c.name;
    }
}

// A memory stream whose seeks and closes are written down.
struct Recorded {
    // These are static so that the plain function pointers in the stream table can reach them;
    // each test clears them before use.
    static inline std::vector<std::int64_t> seeks;
    static inline int closes = 0;
    static int Seek(StreamHandle s, std::int64_t offset, int whence)
    {
        // Only absolute seeks (whence 0) are logged, which is how each loader's rewind to the
        // start shows.
        if (whence == 0) seeks.push_back(offset);
        return MemoryStreamSeek(s, offset, whence);
    }
    static int Close(StreamHandle s)
    {
        ++closes;
        return CloseMemoryStream(s);
    }
};

TEST(DecodeImageStream, DataNoLoaderAcceptsGivesMinusOneAndStaysOpen)
{
    const std::vector<std::uint8_t> text = {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'};
    DataStreamTable table = MemoryStreamTable();
    // Only seek and close are swapped, so reads still go to the memory stream.
    table.seek = Recorded::Seek;
    table.close = Recorded::Close;
    Recorded::seeks.clear();
    Recorded::closes = 0;
    MemoryStreamRecord* record = OpenMemoryStream(text.data(), text.size());
    ImageStream stream{table, reinterpret_cast<StreamHandle>(record)};
    GraphImage image{};
    EXPECT_EQ(DecodeImageStream(&stream, &image), -1);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(Recorded::closes, 0);
    // Six or more absolute seeks show the walk tried several loaders, and the first of them
    // rewinds to 0.
    EXPECT_GE(Recorded::seeks.size(), 6u);
    EXPECT_EQ(Recorded::seeks.front(), 0);
    // Still readable: nothing closed it.
    std::uint8_t first = 0;
    // The position is unknown after the walk, so the stream is rewound before reading its first
    // byte.
    MemoryStreamSeek(stream.handle, 0, 0);
    EXPECT_EQ(MemoryStreamRead(&first, 1, 1, stream.handle), 1);
    EXPECT_EQ(first, 'j');
    CloseMemoryStream(stream.handle);
}

int AcceptEverything(ImageStream*, GraphImage* image)
{
    return CreateGraphImage(1, 1, image);
}

int RefuseEverything(ImageStream*, GraphImage* image)
{
    image->width = 12345;  // a refusing loader may leave fields behind
    return -1;
}

TEST(DecodeImageStream, UserLoadersComeFirst)
{
    const std::vector<std::uint8_t> bmp = toolkit::WriteBmp(imagetest::Pattern(3, 2), toolkit::BmpOptions{});
    UserImageLoaderList& list = UserImageLoaders();
    // With one refusing user loader, the walk must go on to the built-in BMP reader and give the
    // 3-wide image, not the 12345 left behind.
    list = {{RefuseEverything}, 1};
    {
        Decoded d;
        Decode(d, bmp);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.image.width, 3);
    }
    // With two user loaders, the second accepts with a 1 x 1 image before any built-in reader
    // runs.
    list = {{RefuseEverything, AcceptEverything}, 2};
    {
        Decoded d;
        Decode(d, bmp);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.image.width, 1);
    }
    // Cleared so that later tests decode with no user loaders.
    list = {};
}

}  // namespace
