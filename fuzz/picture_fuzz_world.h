// What the picture fuzz targets share: a folder of small images (ones that read, one that does
// not decode, one cut short) made current, and the library started on its headless drivers for
// the whole run, so pictures load, update and draw for real.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/display/drivers/headless_output.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/window/headless_window.h"
#include "tools/lib/image_file_writer.h"

namespace picture_fuzz {

// The names the inputs pick from.
inline const char* const kNames[] = {"Picture\\a.bmp",     "Picture\\b.tga",     "Picture\\icons.bmp",
                                     "Picture\\corrupt.png", "Picture\\short.bmp", "Picture\\missing.png",
                                     "",                   "<<ERROR>>"};
inline constexpr int kNameCount = sizeof kNames / sizeof kNames[0];

inline toolkit::ToolImage Pattern(int width, int height)
{
    toolkit::ToolImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < width * height; ++i) {
        image.pixels[static_cast<std::size_t>(i)] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    return image;
}

class World {
public:
    World() : folder_(std::filesystem::temp_directory_path() / ("kelvarin-picture-fuzz-" + std::to_string(::getpid())))
    {
        Write("Picture/a.bmp", toolkit::WriteBmp(Pattern(48, 32), toolkit::BmpOptions{}));
        toolkit::TgaOptions alpha;
        alpha.depth = 32;
        Write("Picture/b.tga", toolkit::WriteTga(Pattern(20, 30), alpha));
        Write("Picture/icons.bmp", toolkit::WriteBmp(Pattern(64, 64), toolkit::BmpOptions{}));
        Write("Picture/corrupt.png", std::vector<std::uint8_t>(300, 0x5A));
        std::vector<std::uint8_t> cut = toolkit::WriteBmp(Pattern(64, 64), toolkit::BmpOptions{});
        cut.resize(cut.size() / 3);
        Write("Picture/short.bmp", cut);
        std::filesystem::current_path(folder_);
        SetDriverSetting(DriverService::Video, "headless");
        SetDriverSetting(DriverService::Audio, "null");
        SetDriverSetting(DriverService::Network, "refuse");
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
        if (InitLibrary() != 0) std::abort();
        SetTransparentColour(254, 0, 255);
    }
    ~World()
    {
        EndLibrary();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

private:
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::filesystem::path path = folder_ / "Kelvarin" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder_;
};

}  // namespace picture_fuzz
