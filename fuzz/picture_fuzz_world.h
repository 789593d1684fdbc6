// What the picture fuzz targets share: a folder of small images (ones that read, one that does
// not decode, one cut short), made current for each input, and the library started on its
// headless drivers for the whole run, so pictures load, update and draw for real.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/image_folder_world.h"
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

// The images and the library started over them. The folder is current only for each input
// (fuzz_support::CurrentFolder): libFuzzer reads and writes its corpus by the paths it was given,
// relative ones among them, after the first input.
class World : public fuzz_support::ImageFolderWorld {
public:
    World() : ImageFolderWorld("picture")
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
        const fuzz_support::CurrentFolder inside(Folder());
        StartLibrary();
    }
};

}  // namespace picture_fuzz
