// Saving and loading a full game state (100,000 variables, 10,000 strings, a 30 x 500 x 20
// changeable database, self variables of 200 maps x 100 events; about 3 MB): the body written to
// memory and wrapped, and a file read back into a slot's record, in milliseconds; the wrap and
// unwrap against the plain one-draw-at-a-time generator walk and memcpy of the same bytes,
// interleaved in one process (best turn each); and a save written to disk with its sync.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/demo_session.h"
#include "bench/interleaved.h"
#include "engine/data/data_file.h"
#include "engine/data/data_file_codec.h"
#include "engine/game/game_session.h"
#include "engine/game/saves/game_state_record.h"
#include "engine/game/saves/save_file.h"
#include "platform/paths/windows_paths.h"
#include "tests/engine/data/scramble_reference.h"

namespace {

void FillFullState()
{
    GameCycle& cycle = CurrentGameCycle();
    VariableStore& variables = cycle.variables;
    variables.variableSets.assign(1, std::vector<std::int32_t>(100000));
    for (std::size_t i = 0; i < 100000; ++i) {
        // Values stay below 100003 and fit in int32; for example, i = 13 gives 102947 % 100003 =
        // 2944.
        variables.variableSets[0][i] = static_cast<std::int32_t>(i * 7919 % 100003);
    }
    variables.strings.resize(10000);
    for (std::size_t i = 0; i < variables.strings.size(); ++i) {
        variables.strings[i] = "string variable " + std::to_string(i) + " \x82\xa0\x82\xa2";
    }
    // 200 maps x 100 events x 10 values, every one of them 3.
    variables.mapEventSelf.assign(200, std::vector<std::vector<std::int32_t>>(100, std::vector<std::int32_t>(10, 3)));
    GameDatabase& db = cycle.loaded.changeableDatabase;
    db.types.assign(30, DatabaseTypeData{});
    for (DatabaseTypeData& type : db.types) {
        type.descriptors.clear();
        for (int f = 0; f < 20; ++f) {
            // Descriptors alternate: f = 0 gives 1000, f = 1 gives 2000 and f = 2 gives 1001. That
            // makes ten 1000-series and ten 2000-series codes, the same counts as each record's 10
            // numbers and 10 strings.
            type.descriptors.push_back(f % 2 == 0 ? 1000 + f / 2 : 2000 + f / 2);
        }
        type.records.assign(500, DatabaseRecord{});
        for (DatabaseRecord& record : type.records) {
            record.numbers.assign(10, 12345);
            record.strings.assign(10, "t");
        }
    }
}

// Returns the lowest time, in milliseconds, over `repeats` runs of work.
double Milliseconds(const std::function<void()>& work, int repeats)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_SaveAndLoadFullState(benchmark::State& state)
{
    bench_support::DemoSession demo("bench_saves_demo");
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    EnterMap(GetCurrentMap(), 0);
    FillFullState();
    GameCycle& cycle = CurrentGameCycle();
    const std::string name = Session().project.texts[0];
    SaveBuffer saveBuffer;
    SaveBuffer readBuffer;
    GameStateRecord record(GetSystemDatabase(), GetUserDatabase());
    std::vector<std::uint8_t> file;
    bool ok = true;
    // Each step computes its result before the && ok, so every step still runs and a single
    // failure keeps ok false to the end.
    auto save = [&] { ok = BuildSaveFile(cycle.saveTarget.LiveParts(), name, 7, saveBuffer) && ok; };
    auto read = [&] {
        // OpenSaveBody takes the bytes by move, so each read starts from a fresh copy of the file,
        // and that copy falls inside the timed read.
        std::vector<std::uint8_t> bytes = file;
        DataFileHeader header;
        ok = OpenSaveBody(std::move(bytes), readBuffer, name, header) == SaveOpening::kOpened && ok;
        GameStateParts parts = record.Parts();
        RestoreGameState(parts, readBuffer, StateReading::kFill);
        ok = CloseSaveBody(readBuffer) == SaveClosing::kWhole && ok;
        ok = VerifyDataFile(readBuffer.Loaded(), kLongDataFileHeader, readBuffer.Reader().Position(), header) && ok;
    };
    save();
    // The first save's output is the file that every read and the codec comparison use.
    file = saveBuffer.Written();

    // The body's bytes as the codec sees them, wrapped and unwrapped against the serial walk.
    const std::uint8_t seeds[3] = {file[0], file[3], file[9]};
    // Each transforming candidate gets its own buffer because both work in place; memcpy copies
    // file into copy.
    std::vector<std::uint8_t> ours = file, serial = file, copy(file.size());
    const std::vector<std::function<void()>> candidates = {
        [&] {
            DataFileCodec(ours, 20, static_cast<std::int64_t>(ours.size()), 3, seeds, kCodecScramble, nullptr);
        },
        [&] { testing_support::ReferenceScramble(serial, 20, seeds); },
        [&] {
            std::memcpy(copy.data(), file.data(), file.size());
            benchmark::ClobberMemory();
        },
    };
    std::vector<double> codec;
    double saveMs = 0, readMs = 0, serializeMs = 0, diskMs = 0;
    const std::filesystem::path diskFolder = std::filesystem::temp_directory_path() / "bench_saves_disk";
    std::filesystem::create_directories(diskFolder);
    // This Windows-form folder path prefixes the save file name and is also passed to
    // WriteSaveFile.
    const std::string start = *platform::NativePathToWindows(diskFolder.string());
    for (auto _ : state) {
        codec = bench::BestSecondsPerCall(candidates);
        saveMs = Milliseconds(save, 20);
        serializeMs = Milliseconds(
            [&] {
                BeginSaveBody(saveBuffer, name);
                ok = SerializeGameState(cycle.saveTarget.LiveParts(), saveBuffer) && ok;
            },
            20);
        readMs = Milliseconds(read, 20);
        // The serialise-only runs leave saveBuffer as BeginSaveBody and SerializeGameState made
        // it, so save() builds a complete file again before the disk write.
        save();
        diskMs = Milliseconds([&] { ok = WriteSaveFile(start + "\\SaveData01.sav", saveBuffer.Written(), start) && ok; },
                              10);
    }
    // The folder is removed before the ok check, so a failed run also leaves nothing behind.
    std::filesystem::remove_all(diskFolder);
    if (!ok) {
        state.SkipWithError("a save or a read failed");
        return;
    }
    const double mb = static_cast<double>(file.size()) / 1e6;
    state.counters["file_MB"] = mb;
    state.counters["save_ms"] = saveMs;
    state.counters["serialise_ms"] = serializeMs;
    state.counters["read_ms"] = readMs;
    state.counters["save_fsync_ms"] = diskMs;
    // Rates are MB per second. For example, a 3 MB file wrapped in 2 ms gives 3 / 0.002 = 1500
    // codec_MBs, and a codec_vs_serial above 1 means the codec is faster.
    state.counters["codec_MBs"] = mb / codec[0];
    state.counters["serial_MBs"] = mb / codec[1];
    state.counters["memcpy_MBs"] = mb / codec[2];
    state.counters["codec_vs_serial"] = codec[1] / codec[0];
    state.counters["codec_vs_memcpy"] = codec[2] / codec[0];
}

}  // namespace

BENCHMARK(BM_SaveAndLoadFullState)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
