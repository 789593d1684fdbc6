// demo_game: writes the demo game into a folder.
//   demo_game [--archive] [--no-overlays] [--still-sky] [--no-greeting] [--timed-save] [--download URL] <folder>
// --archive packs the BasicData folder into BasicData.data with the game's key; --no-overlays
// leaves out the fog and the other overlays over the map; --still-sky holds the sky still and
// plain (it moves once per frame drawn, by its speeds and the map's shake); --no-greeting leaves out the
// greeting's windows; --timed-save makes the frame counter save slot 1 every 600 map updates
// (for tests of saves); --download makes the frame counter download URL once into "News\\"
// under the game's folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lib/demo_game_writer.h"

int main(int argc, char** argv)
{
    toolkit::DemoGameOptions options;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--archive") == 0) {
            options.archive = true;
        } else if (std::strcmp(argv[i], "--no-overlays") == 0) {
            options.withoutOverlays = true;
        } else if (std::strcmp(argv[i], "--still-sky") == 0) {
            options.stillSky = true;
        } else if (std::strcmp(argv[i], "--download") == 0 && i + 1 < argc) {
            options.downloadUrl = argv[++i];
        } else if (std::strcmp(argv[i], "--no-greeting") == 0) {
            options.withoutGreeting = true;
        } else if (std::strcmp(argv[i], "--timed-save") == 0) {
            options.timedSave = true;
        } else if (folder == nullptr && argv[i][0] != '-') {
            folder = argv[i];
        } else {
            std::fprintf(stderr, "usage: demo_game [--archive] [--no-overlays] [--still-sky] [--no-greeting] [--timed-save] [--download URL] <folder>\n");
            return 2;
        }
    }
    if (folder == nullptr) {
        std::fprintf(stderr, "usage: demo_game [--archive] [--no-overlays] [--still-sky] [--no-greeting] [--timed-save] [--download URL] <folder>\n");
        return 2;
    }
    std::string error;
    if (!toolkit::WriteDemoGame(folder, options, &error)) {
        std::fprintf(stderr, "demo_game: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
