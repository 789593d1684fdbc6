// Any bytes as a movie file: OpenMovieToGraph on them, then a graphic over the movie, a run and a
// few updates (forced and not) as the clock moves on. Each decode is bounded by a short time-out,
// so a file that stalls the decoder ends its input instead of hanging the run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/movies.h"
#include "platform/clock/clock.h"
#include "platform/movie/movie_stream.h"
#include "platform/paths/windows_paths.h"
#include "tools/lib/data_file_writer.h"

namespace {

struct Harness {
    platform::VirtualClock clock{1000000};
    fuzz_support::TemporaryFolder folder{"movie"};
    std::string windowsName;

    Harness()
    {
        platform::InstallClock(&clock);
        SetLogFileDisabled(true);
        InstallDisplayOutput(&HeadlessDisplayOutput());
        StartGraphicsSystem();
        // The graphics system lives for the run and ends before the leak check at exit.
        std::atexit([] { EndGraphicsSystem(); });
        platform::movie::SetDecodeTimeout(1000);
        windowsName = platform::NativePathToWindows((folder.Path() / "input.bin").string()).value_or("");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness harness;
    fuzz_support::QuietServices();
    toolkit::WriteFileBytes((harness.folder.Path() / "input.bin").string(),
                            std::vector<std::uint8_t>(data, data + size));
    int width = 0;
    int height = 0;
    const int option = size > 0 ? data[size - 1] % 3 : 0;
    const MovieHandle movie = OpenMovieToGraph(harness.windowsName.c_str(), &width, &height, option);
    if (movie < 0) {
        return 0;
    }
    const GraphicHandle graphic = CreateGraphic(width, height, 0, 0, 0);
    if (graphic == -1) {
        CloseAllMovies();
        return 0;
    }
    LookupGraphic(graphic)->movie = movie;
    RunGraphicMovie(graphic);
    for (int i = 0; i < 4; ++i) {
        harness.clock.AdvanceMilliseconds(150);
        UpdateGraphicMovieFrame(graphic, i % 2 == 0 ? 1 : 0);
    }
    DeleteGraphicImpl(graphic, 0);
    return 0;
}
