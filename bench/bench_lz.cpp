// The archive LZ decoder on the shared game-like corpus, next to zlib (level 6), lz4 (HC 9) and
// zstd (19) decoding the same bytes and memcpy of the output, all interleaved in one process
// (best turn each). "decode" is the decoder alone; "check+decode" is the archive reader's real
// path: the whole-stream check where the claimed output is large against the packed bytes,
// then the decode. Rates are MB/s of unpacked output. The
// packer's default parse packs our side; its encode is timed against zlib's level 6 too.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/game_like_corpus.h"
#include "bench/interleaved.h"
#include "media/core/lz_codec.h"
#include "tools/lib/lz_encoder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// For the corpus set chosen by the benchmark argument, packs the input once with each codec
// outside the timing, then times six candidates in turn through BestSecondsPerCall and turns their
// best seconds into rates and ratios.
void Decode(benchmark::State& state)
{
    // The argument indexes the shared corpus; AllSets registers exactly one argument per set, so
    // the index stays in range.
    const auto& set = bench::GameLikeCorpus()[static_cast<std::size_t>(state.range(0))];
    const Bytes& input = set.bytes;
    const auto ours = CompressArchiveData(input.data(), input.size());

    // zlibSize starts as the buffer's capacity and compress2 overwrites it with the packed length
    // that uncompress is later given.
    Bytes zlibPacked(compressBound(input.size()));
    uLongf zlibSize = zlibPacked.size();
    compress2(zlibPacked.data(), &zlibSize, input.data(), input.size(), 6);
    Bytes lz4Packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(input.size()))));
    const int lz4Size = LZ4_compress_HC(reinterpret_cast<const char*>(input.data()),
                                        reinterpret_cast<char*>(lz4Packed.data()), static_cast<int>(input.size()),
                                        static_cast<int>(lz4Packed.size()), 9);
    Bytes zstdPacked(ZSTD_compressBound(input.size()));
    const std::size_t zstdSize = ZSTD_compress(zstdPacked.data(), zstdPacked.size(), input.data(), input.size(), 19);
    // One decompression context serves every timed zstd call, so its creation stays out of the
    // timing; it is freed after the loop.
    ZSTD_DCtx* zstd = ZSTD_createDCtx();

    Bytes out(input.size() + 16);
    // Every call of every candidate folds its result in with &=, so a single failed decode in any
    // turn marks the whole run as wrong.
    bool allRight = true;
    // The order here fixes the indices into seconds: 0 decode, 1 check+decode, 2 zlib, 3 lz4, 4
    // zstd, 5 memcpy.
    const std::vector<std::function<void()>> candidates = {
        [&] {
            allRight &= DecompressArchiveData(ours->data(), ours->size(), out.data(), input.size()) ==
                        static_cast<std::int64_t>(input.size());
        },
        [&] {
            // The archive reader's path: the check first only where the claimed output is large.
            allRight &= (!LzOutputNeedsCheckFirst(input.size(), ours->size()) ||
                         CheckArchiveData(ours->data(), ours->size()) == static_cast<std::int64_t>(input.size())) &&
                        DecompressArchiveData(ours->data(), ours->size(), out.data(), input.size()) ==
                            static_cast<std::int64_t>(input.size());
        },
        [&] {
            // size goes in as the capacity and comes back as the written length; only the Z_OK
            // return is tested.
            uLongf size = input.size();
            allRight &= uncompress(out.data(), &size, zlibPacked.data(), zlibSize) == Z_OK;
        },
        [&] {
            allRight &= LZ4_decompress_safe(reinterpret_cast<const char*>(lz4Packed.data()),
                                            reinterpret_cast<char*>(out.data()), lz4Size,
                                            static_cast<int>(input.size())) == static_cast<int>(input.size());
        },
        [&] {
            allRight &= ZSTD_decompressDCtx(zstd, out.data(), input.size(), zstdPacked.data(), zstdSize) == input.size();
        },
        [&] { std::memcpy(out.data(), input.data(), input.size()); benchmark::ClobberMemory(); },
    };
    // Each iteration replaces seconds; AllSets fixes one iteration, so the counters come from a
    // single BestSecondsPerCall.
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    ZSTD_freeDCtx(zstd);
    // out holds whatever the last candidate wrote, so our decoder writes it once more and the
    // comparison below checks our output.
    DecompressArchiveData(ours->data(), ours->size(), out.data(), input.size());
    if (!allRight || std::memcmp(out.data(), input.data(), input.size()) != 0) {
        state.SkipWithError("a round trip differs");
        return;
    }
    // Decimal megabytes: a 2,000,000-byte input decoded in 0.004 s reports 2 / 0.004 = 500 MB/s.
    const double mb = static_cast<double>(input.size()) / 1e6;
    state.SetLabel(set.name + " " + std::to_string(input.size() / 1024) + " KiB");
    // Packed size over unpacked size, so smaller is better: 250,000 bytes from 1,000,000 gives
    // 0.25.
    state.counters["ratio"] = static_cast<double>(ours->size()) / static_cast<double>(input.size());
    state.counters["dec_MBs"] = mb / seconds[0];
    state.counters["chk+dec_MBs"] = mb / seconds[1];
    state.counters["zlib_MBs"] = mb / seconds[2];
    state.counters["lz4_MBs"] = mb / seconds[3];
    state.counters["zstd_MBs"] = mb / seconds[4];
    state.counters["memcpy_MBs"] = mb / seconds[5];
    // Another codec's time over ours, so above 1 means ours is faster: zlib at 0.010 s against
    // 0.004 s gives 2.5.
    state.counters["chk+dec/zlib"] = seconds[2] / seconds[1];
    state.counters["chk+dec/lz4"] = seconds[3] / seconds[1];
    state.counters["chk+dec/zstd"] = seconds[4] / seconds[1];
    // memcpy's time over the bare decode's, the fraction of copying speed the decoder reaches.
    state.counters["dec/memcpy"] = seconds[5] / seconds[0];
}

// Times our packer against zlib level 6 on one corpus set and reports both speeds and both packed
// ratios.
void Encode(benchmark::State& state)
{
    const auto& set = bench::GameLikeCorpus()[static_cast<std::size_t>(state.range(0))];
    const Bytes& input = set.bytes;
    Bytes zlibPacked(compressBound(input.size()));
    std::size_t oursSize = 0;
    uLongf zlibSize = 0;
    // The sizes are written inside the lambdas, so the ratio counters use the packed lengths of
    // the last calls.
    const std::vector<std::function<void()>> candidates = {
        [&] { oursSize = CompressArchiveData(input.data(), input.size())->size(); },
        [&] {
            // Reset before each call because compress2 overwrites it with the packed length.
            zlibSize = zlibPacked.size();
            compress2(zlibPacked.data(), &zlibSize, input.data(), input.size(), 6);
        },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    const double mb = static_cast<double>(input.size()) / 1e6;
    state.SetLabel(set.name);
    state.counters["ratio"] = static_cast<double>(oursSize) / static_cast<double>(input.size());
    state.counters["zlib_ratio"] = static_cast<double>(zlibSize) / static_cast<double>(input.size());
    state.counters["MBs"] = mb / seconds[0];
    state.counters["zlib_MBs"] = mb / seconds[1];
    // zlib's time over ours: above 1 means our packer is faster.
    state.counters["vs_zlib"] = seconds[1] / seconds[0];
}

// Registers one run per corpus set; a single iteration is enough because the reported rates come
// from BestSecondsPerCall rather than the benchmark's own clock.
void AllSets(benchmark::internal::Benchmark* b)
{
    for (std::size_t i = 0; i < bench::GameLikeCorpus().size(); ++i) b->Arg(static_cast<int>(i));
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(Decode)->Apply(AllSets);
BENCHMARK(Encode)->Apply(AllSets);
BENCHMARK_MAIN();
