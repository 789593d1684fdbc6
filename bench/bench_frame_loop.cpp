// One pass of the main loop on the demo game, headless, without the pacing's wait: pump,
// input, the frame's update and drawing, the present, the frame count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/system_services.h"
#include "engine/game/database_start.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/main_loop.h"
#include "engine/game/settings_file.h"
#include "media/media.h"
#include "platform/paths/windows_paths.h"
#include "tools/lib/demo_game_writer.h"

namespace {

// The library's clock; the wait returns at once.
class NoWaitTime final : public PacingTime {
public:
    std::uint32_t Now() override { return GetSystemMilliseconds(); }
    void Wait(std::int32_t) override {}
};

void BM_FrameLoopPass(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_frame_loop_demo";
    std::string error;
    if (!toolkit::WriteDemoGame(folder, {}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    SetSettingsDirectory(*platform::NativePathToWindows(folder.string()));
    if (InitLibrary() != 0) {
        state.SkipWithError("the library did not start");
        return;
    }
    SetUseArchive(1);
    SetArchiveFileExtension("data");
    LoadAllDatabases();
    GameScene scene;
    NoWaitTime noWait;
    scene.clock = &noWait;
    SetFirstCycle(true);
    BeginGameCycle(scene);
    for (auto _ : state) {
        EndAfterPasses(1);
        RunMainLoop(scene);
    }
    EndAfterPasses(0);
    EndLibrary();
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameLoopPass);

}  // namespace

BENCHMARK_MAIN();
