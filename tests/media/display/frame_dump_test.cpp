// The headless output's frame dump (KELVARIN_DUMP_FRAMES): the switch's text as untrusted input,
// the BMP form read back byte for byte at 16 and 32 bits with padded rows, and the output writing
// exactly the passes asked for.
#include "media/display/drivers/frame_dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/display/drivers/headless_output.h"
#include "media/window/headless_window.h"
#include "tests/support/dumped_frame.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

using testing_support::ParseDumpedFrame;
using testing_support::ReadDumpedFrame;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

// As "a:b:5" shows, the folder keeps its earlier colons. Passes come back sorted with duplicates
// gone: 30,10,30,1000000000 gives 10, 30, 1000000000. A pass of 0 or above 1000000000 is refused,
// as are an empty entry, a sign, trailing letters and a number too large to read. Every refusal
// carries error text.
TEST(FrameDump, TheSwitchNamesAFolderAndPasses)
{
    struct Case {
        const char* text;
        bool ok;
        const char* folder;
        std::vector<std::int64_t> passes;
    };
    const Case cases[] = {
        {"/tmp/f:1", true, "/tmp/f", {1}},
        {"/tmp/f:30,10,30,1000000000", true, "/tmp/f", {10, 30, 1000000000}},
        {"a:b:5", true, "a:b", {5}},
        {"/tmp/f", false, "", {}},
        {":5", false, "", {}},
        {"/tmp/f:", false, "", {}},
        {"/tmp/f:0", false, "", {}},
        {"/tmp/f:1000000001", false, "", {}},
        {"/tmp/f:5,", false, "", {}},
        {"/tmp/f:5,,6", false, "", {}},
        {"/tmp/f:-5", false, "", {}},
        {"/tmp/f:5x", false, "", {}},
        {"/tmp/f:99999999999999999999", false, "", {}},
    };
    for (const Case& c : cases) {
        const FrameDumpParse parsed = ParseFrameDumpRequest(c.text);
        EXPECT_EQ(parsed.ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parsed.request.folder, c.folder) << c.text;
            EXPECT_EQ(std::vector<std::int64_t>(parsed.request.passes.begin(), parsed.request.passes.end()), c.passes)
                << c.text;
        } else {
            EXPECT_FALSE(parsed.error.empty()) << c.text;
        }
    }
    std::string many = "/tmp/f:";
    // Builds "1,2,…,N+1" with N = kFrameDumpMostPasses, leaving no comma after the last number.
    // That is one distinct pass more than allowed.
    for (std::size_t i = 1; i <= kFrameDumpMostPasses + 1; ++i) {
        many += std::to_string(i) + (i <= kFrameDumpMostPasses ? "," : "");
    }
    EXPECT_FALSE(ParseFrameDumpRequest(many).ok) << "more passes than a switch may name";
}

TEST(FrameDump, TheBmpHoldsThePresentedPixelsByteForByte)
{
    struct Case {
        int width, height, bytes, rgb555;
    };
    // The rows are 12, 6, 10 and 2560 bytes. BMP pads each row to a multiple of 4, so 6 and 10 are
    // padded to 8 and 12, and the read-back must strip that padding.
    for (const Case c : {Case{3, 2, 4, 0}, Case{3, 3, 2, 0}, Case{5, 2, 2, 1}, Case{640, 480, 4, 0}}) {
        HeadlessFrame frame;
        frame.width = c.width;
        frame.height = c.height;
        frame.bytesPerPixel = c.bytes;
        frame.rgb555 = c.rgb555;
        frame.pixels.resize(static_cast<std::size_t>(c.width * c.height * c.bytes));
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            // Multiplying by 37 modulo 256 gives neighbouring bytes different values, so a
            // misplaced row or padding byte shows up.
            frame.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        const std::optional<testing_support::DumpedFrame> read = ParseDumpedFrame(EncodeFrameBmp(frame));
        ASSERT_TRUE(read.has_value()) << c.width << "x" << c.height << "x" << c.bytes;
        EXPECT_EQ(read->width, c.width);
        EXPECT_EQ(read->height, c.height);
        EXPECT_EQ(read->bytesPerPixel, c.bytes);
        EXPECT_EQ(read->rgb555, c.rgb555 != 0);
        EXPECT_EQ(read->pixels, frame.pixels) << c.width << "x" << c.height << "x" << c.bytes;
    }
    // A known 32-bit pixel and a 5:6:5 white read as their colours.
    HeadlessFrame frame;
    frame.width = 1;
    frame.height = 1;
    frame.bytesPerPixel = 4;
    // The bytes are stored blue, green, red, unused, so 30 20 10 00 reads as 0x102030.
    frame.pixels = {0x30, 0x20, 0x10, 0x00};
    EXPECT_EQ(ParseDumpedFrame(EncodeFrameBmp(frame))->Rgb(0, 0), 0x102030u);
    frame.bytesPerPixel = 2;
    // 0xFFFF as 5:6:5 has every field full, and it reads back as full white.
    frame.pixels = {0xFF, 0xFF};
    EXPECT_EQ(ParseDumpedFrame(EncodeFrameBmp(frame))->Rgb(0, 0), 0xFFFFFFu);
    // A 1 by 1 frame at 2 bytes needs two bytes, so one byte makes the encoder return nothing.
    frame.pixels = {0xFF};
    EXPECT_TRUE(EncodeFrameBmp(frame).empty()) << "a frame whose pixels do not fill it";
}

class FrameDumpOutput : public ::testing::Test {
protected:
    FrameDumpOutput()
    {
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
    }
    // The display output is ended before the window driver. Both are reset so their global state
    // does not reach other tests.
    ~FrameDumpOutput() override
    {
        HeadlessDisplayOutput().end();
        HeadlessWindowDriver().end();
        ResetHeadlessDisplay();
        ResetHeadlessWindow();
    }
    TempFolder folder_;
};

TEST_F(FrameDumpOutput, TheAskedPassesAreWrittenAsPresented)
{
    // The switch asks for passes 2 and 4 only.
    const ScopedVariable dump("KELVARIN_DUMP_FRAMES", folder_.Path().string() + ":2,4");
    ASSERT_EQ(HeadlessWindowDriver().create(), 0);
    ASSERT_EQ(HeadlessDisplayOutput().start(ScreenMode{4, 2, 32}), 0);
    std::vector<std::uint8_t> pixels(4 * 2 * 4);
    for (int pass = 1; pass <= 5; ++pass) {
        // Each pump advances the pass count by one, so frame n is presented filled with the byte
        // n.
        ASSERT_EQ(HeadlessWindowDriver().pumpOnce(), 0);
        ASSERT_EQ(HeadlessWindowPassCount(), pass);
        pixels.assign(pixels.size(), static_cast<std::uint8_t>(pass));
        ASSERT_EQ(HeadlessDisplayOutput().present(DisplayFrame{pixels.data(), 4, 2, 16, 4, 0}), 0);
    }
    for (int pass = 1; pass <= 5; ++pass) {
        const auto path = folder_.Path() / FrameDumpFileName(pass);
        const std::optional<testing_support::DumpedFrame> frame = ReadDumpedFrame(path);
        EXPECT_EQ(frame.has_value(), pass == 2 || pass == 4) << pass;
        if (frame.has_value()) {
            EXPECT_EQ(frame->pixels, std::vector<std::uint8_t>(pixels.size(), static_cast<std::uint8_t>(pass)));
        }
    }
}

TEST_F(FrameDumpOutput, ASwitchThatCannotBeUsedStopsTheStart)
{
    // "two" is not a number, so starting the output fails. The message on stderr begins with the
    // variable's name.
    const ScopedVariable dump("KELVARIN_DUMP_FRAMES", folder_.Path().string() + ":two");
    testing::internal::CaptureStderr();
    EXPECT_EQ(HeadlessDisplayOutput().start(ScreenMode{4, 2, 32}), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("KELVARIN_DUMP_FRAMES: "), std::string::npos);
}

}  // namespace
