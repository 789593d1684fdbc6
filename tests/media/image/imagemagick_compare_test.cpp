// BMP and TGA files compared pixel for pixel with ImageMagick's decode: variants ImageMagick
// writes itself (RLE8, 1, 4, 8, 16 and 32 bits, bit fields, V5 headers) and files of our own
// writers. Skipped where ImageMagick's convert is not installed.
#include <fstream>

#include <gtest/gtest.h>

#include "tests/media/image/image_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using imagetest::Decode;
using imagetest::Decoded;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Writes the bytes over any file of that name.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ImageMagick's decode of a file as 8-bit red, green, blue (and alpha) samples.
std::vector<std::uint8_t> MagickPixels(const std::filesystem::path& file, bool alpha)
{
    // The samples come out interleaved, rows top first, 3 or 4 bytes a pixel with no row padding.
    std::vector<std::uint8_t> out;
    // ImageMagick keeps a TGA's rows in stored order and their order as a tag; -auto-orient
    // applies it.
    const std::string command = "convert '" + file.string() + "' -auto-orient -depth 8 " + (alpha ? "rgba" : "rgb") + ":- 2>/dev/null";
    // A failed command returns an empty vector, which the size check in ExpectSameAsMagick then
    // rejects.
    if (!imagetest::RunCommand(command, out)) return {};
    return out;
}

// Compares our decode with ImageMagick's, colour channels within `tolerance`.
void ExpectSameAsMagick(const std::filesystem::path& file, int tolerance, bool alpha, const char* name)
{
    Decoded d;
    // Our side decodes through the full format walk, so the format is found as it is in the
    // program.
    Decode(d, ReadAll(file));
    ASSERT_EQ(d.result, 0) << name;
    const std::vector<std::uint8_t> magick = MagickPixels(file, alpha);
    const int channels = alpha ? 4 : 3;
    // ImageMagick's output must hold exactly width x height pixels of 3 or 4 samples each, e.g. 37
    // x 9 x 3 = 999 bytes for an RGB decode of the source.
    ASSERT_EQ(magick.size(), static_cast<std::size_t>(d.image.width) * d.image.height * channels) << name;
    for (int y = 0; y < d.image.height; ++y) {
        for (int x = 0; x < d.image.width; ++x) {
            const std::uint32_t ours = imagetest::Colour(d.image, x, y);
            const std::uint8_t* theirs = &magick[(static_cast<std::size_t>(y) * d.image.width + x) * channels];
            // Colour gives 0xAARRGGBB, split here into red, green, blue and alpha to match
            // ImageMagick's sample order. Alpha is compared only when the caller asks for it.
            const int mine[4] = {static_cast<int>(ours >> 16 & 0xFF), static_cast<int>(ours >> 8 & 0xFF),
                                 static_cast<int>(ours & 0xFF), static_cast<int>(ours >> 24)};
            for (int c = 0; c < channels; ++c)
                ASSERT_LE(std::abs(mine[c] - theirs[c]), tolerance) << name << " at " << x << "," << y << " channel " << c;
        }
    }
}

class MagickCompare : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body.
        if (!imagetest::HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
        source_ = folder_.Path() / "source.ppm";
        // A picture with gradients, a swirl of colours and hard edges, 37 x 9 (odd row bytes).
        std::vector<std::uint8_t> out;
        // The source is kept as PPM, so every variant below is converted from the same pixels.
        ASSERT_TRUE(imagetest::RunCommand("convert -size 37x9 gradient:red-blue -swirl 120 -fill lime -draw 'rectangle 3,2 6,4' '" +
                                              source_.string() + "' 2>&1", out));
    }

    std::filesystem::path Convert(const std::string& options, const std::string& target)
    {
        // A target such as "BMP3:v24.bmp" names the file after the colon, v24.bmp in the temp
        // folder, and keeps "BMP3:" as the prefix that picks ImageMagick's writer. With no colon,
        // find gives npos, npos + 1 is 0, and the whole target becomes the name with an empty
        // prefix.
        const std::filesystem::path out = folder_.Path() / target.substr(target.find(':') + 1);
        std::vector<std::uint8_t> ignored;
        EXPECT_TRUE(imagetest::RunCommand("convert '" + source_.string() + "' " + options + " " +
                                              target.substr(0, target.find(':') + 1) + "'" + out.string() + "' 2>&1",
                                          ignored));
        return out;
    }

    testing_support::TempFolder folder_;
    std::filesystem::path source_;
};

TEST_F(MagickCompare, BmpVariantsWrittenByImageMagick)
{
    struct Case {
        const char* name;
        std::string options, target;
        int bitCount;
        std::uint32_t compression;
        int tolerance;
    } cases[] = {
        {"24-bit", "", "BMP3:v24.bmp", 24, 0, 0},
        {"24-bit V5", "", "BMP:v5.bmp", 24, 0, 0},
        {"8-bit", "-colors 200 -type palette -compress None", "BMP3:v8.bmp", 8, 0, 0},
        {"RLE8", "-colors 200 -type palette", "BMP3:rle8.bmp", 8, 1, 0},
        {"4-bit", "-colors 16 -type palette", "BMP3:v4.bmp", 4, 0, 0},
        {"1-bit", "-monochrome", "BMP3:v1.bmp", 1, 0, 0},
        // ImageMagick rounds 5- and 6-bit channels; bit replication may land one lower or higher.
        {"16-bit 565 fields", "-define bmp:subtype=RGB565", "BMP:v565.bmp", 16, 3, 1},
        {"16-bit 555 fields", "-define bmp:subtype=RGB555", "BMP:v555.bmp", 16, 3, 1},
        {"32-bit fields", "-alpha set -channel A -evaluate set 50% +channel", "BMP:v32.bmp", 32, 3, 0},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = Convert(c.options, c.target);
        const std::vector<std::uint8_t> bytes = ReadAll(file);
        // 34 bytes cover the 14-byte file header and the info header up to the compression field
        // read below.
        ASSERT_GE(bytes.size(), 34u) << c.name;
        // Offset 28 is the bit count and offset 30 the low byte of the compression field;
        // compression 1 is RLE8 and 3 is bit fields.
        EXPECT_EQ(bytes[28], c.bitCount) << c.name;      // the variant is the one meant
        EXPECT_EQ(bytes[30], c.compression) << c.name;
        ExpectSameAsMagick(file, c.tolerance, false, c.name);
    }
}

TEST_F(MagickCompare, BmpAndTgaOfOurWriters)
{
    const toolkit::ToolImage picture = imagetest::Pattern(13, 6, true);
    const toolkit::ToolImage indices = imagetest::IndexPattern(13, 6, 16);
    toolkit::BmpOptions rle4;
    rle4.bitCount = 4;
    // Compression 2 is RLE4 in a BMP.
    rle4.compression = 2;
    rle4.palette = imagetest::GreyRamp(16);
    toolkit::BmpOptions fields;
    fields.bitCount = 32;
    fields.compression = 3;
    // A 108-byte V4 header, with red in the low byte and blue in the third, the reverse of the
    // usual BGRA layout.
    fields.headerSize = 108;
    fields.masks[0] = 0xFF, fields.masks[1] = 0xFF00, fields.masks[2] = 0xFF0000;
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::uint8_t> bytes;
        bool alpha;
    } cases[] = {
        {"BMP RLE4", "rle4.bmp", toolkit::WriteBmp(indices, rle4), false},
        {"BMP 32-bit fields V4", "fields.bmp", toolkit::WriteBmp(picture, fields), false},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // TGA types 2 and 10 are uncompressed and run-length true colour. Descriptor bit 0x10 stores
    // rows right to left and 0x20 top first, so the four values cover every origin. The low four
    // bits give the number of alpha bits.
    for (std::uint8_t type : {2, 10})
        for (std::uint8_t descriptor : {0x00, 0x20, 0x10, 0x30}) {
            toolkit::TgaOptions o;
            o.type = type;
            o.depth = 32;
            o.descriptor = descriptor | 8;  // 8 alpha bits
            // A three-byte image ID that the reader must skip before the pixels.
            o.id = {1, 2, 3};
            const std::string name = "tga-" + std::to_string(type) + "-" + std::to_string(descriptor) + ".tga";
            all.push_back({"TGA", name, toolkit::WriteTga(picture, o), true});
        }
    toolkit::TgaOptions mapped;
    // Type 9 is run-length colour-mapped, here with the 16-entry GreyRamp palette over the index
    // picture.
    mapped.type = 9;
    mapped.colourMap = imagetest::GreyRamp(16);
    all.push_back({"TGA mapped RLE", "mapped.tga", toolkit::WriteTga(indices, mapped), false});
    for (const Case& c : all) {
        WriteAll(folder_.Path() / c.file, c.bytes);
        // Tolerance 0 means every 8-bit channel must match exactly; alpha is compared only for the
        // 32-bit TGAs.
        ExpectSameAsMagick(folder_.Path() / c.file, 0, c.alpha, c.file.c_str());
    }
}

TEST_F(MagickCompare, TgaWrittenByImageMagick)
{
    struct Case {
        const char* name;
        std::string options, target;
    } cases[] = {
        {"raw 24", "-compress None", "TGA:raw.tga"},
        {"RLE 24", "-compress RLE", "TGA:rle.tga"},
        {"RLE 32", "-alpha set -channel A -evaluate set 40% +channel -compress RLE", "TGA:rle32.tga"},
        {"colour-mapped", "-colors 30 -type palette -compress None", "TGA:mapped.tga"},
    };
    // Alpha is not compared here, even for the 32-bit RLE file; only the colour channels must
    // match exactly.
    for (const Case& c : cases) ExpectSameAsMagick(Convert(c.options, c.target), 0, false, c.name);
}

}  // namespace
