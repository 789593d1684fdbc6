// The whole media library started on its headless drivers (software drawing, no sound, refused
// network) inside a fresh temporary folder that is the current directory, for tests that load
// and draw real graphics; everything is put back afterwards. Files are written under the game's
// data folder with WriteDataFile.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "platform/clock/clock.h"
#include "tests/engine/support/headless_drivers.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

class HeadlessLibrary {
public:
    HeadlessLibrary() : clock_(5000000), installedClock_(clock_), inFolder_(folder_.Path())
    {
        // The game's start turns the log off; these cases read it.
        SetLogFileDisabled(false);
        started = InitLibrary() == 0;
        EXPECT_TRUE(started);
        SetTransparentColour(254, 0, 255);
    }
    ~HeadlessLibrary()
    {
        if (started) {
            EndLibrary();
        }
    }
    HeadlessLibrary(const HeadlessLibrary&) = delete;
    HeadlessLibrary& operator=(const HeadlessLibrary&) = delete;

    // Writes `bytes` as the data file `name` (relative to the data folder, slashes or "\\").
    void WriteDataFile(std::string name, const std::vector<std::uint8_t>& bytes) const
    {
        for (char& c : name) {
            if (c == '\\') c = '/';
        }
        folder_.Write("Kelvarin/" + name, std::string(bytes.begin(), bytes.end()));
    }
    void RemoveDataFile(std::string name) const
    {
        for (char& c : name) {
            if (c == '\\') c = '/';
        }
        std::filesystem::remove(folder_.Path() / "Kelvarin" / name);
    }
    const TempFolder& Folder() const { return folder_; }

    // Pixel (x, y) of the last frame presented, as 0x00RRGGBB at 32 bits.
    static std::uint32_t FramePixel(int x, int y)
    {
        const HeadlessFrame& frame = HeadlessDisplayLastFrame();
        std::uint32_t value = 0;
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return 0xFFFFFFFFu;
        std::memcpy(&value, frame.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * frame.bytesPerPixel,
                    static_cast<std::size_t>(frame.bytesPerPixel));
        return value & 0xFFFFFFu;
    }

    bool started = false;

private:
    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock installedClock_;
    CurrentDirectoryScope inFolder_;
    HeadlessDrivers drivers_;
};

}  // namespace testing_support
