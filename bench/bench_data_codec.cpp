// The data-file unscrambler on the engine's own stored database and map files (from the tools'
// writers), against the plain one-draw-at-a-time generator walk and memcpy of the same bytes,
// interleaved in one process (best turn each). Rates are MB/s of file body.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/game_like_corpus.h"
#include "bench/interleaved.h"
#include "engine/data/data_file_codec.h"
#include "tests/engine/data/scramble_reference.h"

namespace {

void Unscramble(benchmark::State& state)
{
    const char* const wanted = state.range(0) == 0 ? "database_stored" : "map_stored";
    std::vector<std::uint8_t> file;
    for (const auto& set : bench::GameLikeCorpus()) {
        if (set.name == wanted) file = set.bytes;
    }
    const std::uint8_t seeds[3] = {0x35, 0x9A, 0x17};
    const std::size_t start = state.range(0) == 0 ? 10 : 20;
    std::vector<std::uint8_t> ours = file, serial = file, copy(file.size());
    const std::vector<std::function<void()>> candidates = {
        [&] {
            DataFileCodec(ours, static_cast<std::int64_t>(start), static_cast<std::int64_t>(ours.size()), 3, seeds,
                          kCodecScramble, nullptr);
        },
        [&] { testing_support::ReferenceScramble(serial, start, seeds); },
        [&] { std::memcpy(copy.data(), file.data(), file.size()); benchmark::ClobberMemory(); },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    // Both sides ran the same even number of times per turn only by chance: compare one pass.
    ours = file;
    serial = file;
    DataFileCodec(ours, static_cast<std::int64_t>(start), static_cast<std::int64_t>(ours.size()), 3, seeds,
                  kCodecScramble, nullptr);
    testing_support::ReferenceScramble(serial, start, seeds);
    if (ours != serial) {
        state.SkipWithError("the codec differs from the serial walk");
        return;
    }
    const double mb = static_cast<double>(file.size()) / 1e6;
    state.SetLabel(wanted);
    state.counters["MBs"] = mb / seconds[0];
    state.counters["serial_MBs"] = mb / seconds[1];
    state.counters["memcpy_MBs"] = mb / seconds[2];
    state.counters["vs_serial"] = seconds[1] / seconds[0];
    state.counters["vs_memcpy"] = seconds[2] / seconds[0];
}

}  // namespace

BENCHMARK(Unscramble)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
