// Screenshots a failing end-to-end test keeps, so the frame it judged can be seen afterwards:
// written beside the test's XML report (the folder of --gtest_output, as ctest runs it), in
// "screens/", named after the test and what the shot shows; the working folder's "screens/" when
// the program runs without a report. The test's own temporary folder goes with the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/lib/image_file_writer.h"

namespace testing_support {

// The folder the kept screenshots go to (made when missing).
inline std::filesystem::path KeptScreenshotFolder()
{
    std::filesystem::path folder = "screens";
    const std::string output = ::testing::GTEST_FLAG(output);
    const std::string::size_type colon = output.find(':');
    if (colon != std::string::npos && colon + 1 < output.size()) {
        folder = std::filesystem::path(output.substr(colon + 1)).parent_path() / "screens";
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// The path of a kept picture (a BMP) named after the running test and `what`, in
// KeptScreenshotFolder().
inline std::filesystem::path KeptPicturePath(const std::string& what)
{
    std::string name = "screen";
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(test->test_suite_name()) + "." + test->name();
    }
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return KeptScreenshotFolder() / (name + "-" + what + ".bmp");
}

// Keeps `pixels` (0xRRGGBB row by row, `width` x `height`) as a BMP named after the running test
// and `what`; its path, for the failure's message.
inline std::filesystem::path KeepScreenshot(const std::vector<std::uint32_t>& pixels, int width, int height,
                                            const std::string& what)
{
    toolkit::ToolImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        image.pixels[i] = 0xFF000000u | pixels[i];
    }
    const std::vector<std::uint8_t> bytes = toolkit::WriteBmp(image, toolkit::BmpOptions{});
    const std::filesystem::path path = KeptPicturePath(what);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Keeps a screenshot when a check made while this lives fails (made before the checks of one
// shot; the kept file's path is printed).
class ScreenshotKeptOnFailure {
public:
    ScreenshotKeptOnFailure(const std::vector<std::uint32_t>& pixels, int width, int height, std::string what)
        : pixels_(pixels), width_(width), height_(height), what_(std::move(what)), partsBefore_(Parts())
    {
    }
    ~ScreenshotKeptOnFailure()
    {
        if (Parts() != partsBefore_) {
            std::printf("screenshot kept: %s\n", KeepScreenshot(pixels_, width_, height_, what_).c_str());
        }
    }
    ScreenshotKeptOnFailure(const ScreenshotKeptOnFailure&) = delete;
    ScreenshotKeptOnFailure& operator=(const ScreenshotKeptOnFailure&) = delete;

private:
    // The failures (and skips) recorded so far in the running test.
    static int Parts()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test != nullptr ? test->result()->total_part_count() : 0;
    }

    const std::vector<std::uint32_t>& pixels_;
    int width_;
    int height_;
    std::string what_;
    int partsBefore_;
};

}  // namespace testing_support
