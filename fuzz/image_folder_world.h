// What the fuzz targets that read images share: a temporary game folder whose data folder the
// target fills with files of its own (ones that read, one that does not decode, one cut short),
// the library started on its headless drivers, and a scope that makes the folder current (the
// game reads its files from the current directory; the fuzzer's own corpus paths are relative to
// the one it started in). The folder is removed and the library ended with the world.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "media/display/drivers/headless_output.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/window/headless_window.h"

namespace fuzz_support {

class ImageFolderWorld {
public:
    // `kind` names the folder: kelvarin-<kind>-fuzz-<process id> in the temporary directory.
    explicit ImageFolderWorld(const std::string& kind) : folder_(kind) {}
    ~ImageFolderWorld() { EndLibrary(); }
    ImageFolderWorld(const ImageFolderWorld&) = delete;
    ImageFolderWorld& operator=(const ImageFolderWorld&) = delete;

    const std::filesystem::path& Folder() const { return folder_.Path(); }

    // `name` with "/" under the data folder.
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::filesystem::path path = folder_.Path() / "Kelvarin" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The library on its headless drivers with the game's transparent colour; again after an
    // input ended it.
    static void StartLibrary()
    {
        SetDriverSetting(DriverService::Video, "headless");
        SetDriverSetting(DriverService::Audio, "null");
        SetDriverSetting(DriverService::Network, "refuse");
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
        if (InitLibrary() != 0) std::abort();
        SetTransparentColour(254, 0, 255);
    }

private:
    TemporaryFolder folder_;
};

}  // namespace fuzz_support
