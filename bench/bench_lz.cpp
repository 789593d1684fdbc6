// The archive LZ encoder and decoder on three kinds of data the packer meets (generated script
// text, a bitmap-like image, our own source files), next to zlib at level 6 on the same bytes.
// Each benchmark reports MB/s of input, the packed size as a fraction of the input ("ratio")
// and zlib's figures measured in the same run ("zlib_ratio", and "vs_zlib": our speed divided
// by zlib's).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "media/core/lz_codec.h"
#include "tools/lib/lz_encoder.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ScriptText()
{
    static const char* const words[] = {"hero", "moves", "to", "the", "castle", "gate", "and", "opens",
                                        "door", "variable", "picture", "shows", "message", "choice", "wait"};
    std::mt19937 random(11);
    std::string text;
    while (text.size() < (1u << 20)) {
        text += '@';
        text += std::to_string(random() % 400);
        text += ' ';
        const int count = 4 + static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) {
            text += words[random() % (sizeof(words) / sizeof(words[0]))];
            text += ' ';
        }
        text += "= " + std::to_string(random() % 1000) + ";\r\n";
    }
    return Bytes(text.begin(), text.end());
}

Bytes BitmapLike()
{
    // 640x480 BGRA: a sky gradient, flat ground, and tiled 16x16 sprites with noise.
    const int width = 640, height = 480;
    Bytes image(static_cast<std::size_t>(width) * height * 4);
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &image[(static_cast<std::size_t>(y) * width + x) * 4];
            if (y < 200) {
                p[0] = 255;
                p[1] = static_cast<unsigned char>(120 + y / 4);
                p[2] = static_cast<unsigned char>(60 + y / 5);
            } else if ((x / 16 + y / 16) % 5 == 0) {
                p[0] = static_cast<unsigned char>((x * 7) & 0xF0);
                p[1] = static_cast<unsigned char>((y * 3) & 0xE0);
                p[2] = static_cast<unsigned char>(random() % 4 + 100);
            } else {
                p[0] = 40;
                p[1] = 140;
                p[2] = 60;
            }
            p[3] = 255;
        }
    }
    return image;
}

Bytes OwnSources()
{
    Bytes bytes;
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
    for (const char* folder : {"media", "platform", "engine", "tools"}) {
        if (!std::filesystem::exists(root / folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
                std::ifstream in(entry.path(), std::ios::binary);
                bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    return bytes;
}

const Bytes& Data(int kind)
{
    static const Bytes sets[] = {ScriptText(), BitmapLike(), OwnSources()};
    return sets[kind];
}

const char* const kKindNames[] = {"text", "bitmap", "sources"};

struct ZlibFigures {
    double ratio;
    double encodeMBs;
    double decodeMBs;
};

// zlib at level 6 on the same data, timed once per data set.
const ZlibFigures& Zlib(int kind)
{
    static std::map<int, ZlibFigures> cache;
    auto found = cache.find(kind);
    if (found != cache.end()) {
        return found->second;
    }
    const Bytes& input = Data(kind);
    Bytes packed(compressBound(input.size()));
    uLongf packedSize = packed.size();
    const int rounds = 5;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        packedSize = packed.size();
        compress2(packed.data(), &packedSize, input.data(), input.size(), 6);
    }
    const double encodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Bytes out(input.size());
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds * 4; ++i) {
        uLongf outSize = out.size();
        uncompress(out.data(), &outSize, packed.data(), packedSize);
    }
    const double decodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double megabytes = static_cast<double>(input.size()) / 1e6;
    return cache[kind] = ZlibFigures{static_cast<double>(packedSize) / static_cast<double>(input.size()),
                                     megabytes * rounds / encodeSeconds, megabytes * rounds * 4 / decodeSeconds};
}

// range(1): 0 the packer's default (optimal parse), 1 the lazy parse.
void Encode(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const Bytes& input = Data(kind);
    LzEncodeOptions options;
    if (state.range(1) == 1) {
        options.parse = LzParse::Lazy;
    }
    std::size_t packedSize = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto packed = CompressArchiveData(input.data(), input.size(), options);
        packedSize = packed->size();
        benchmark::DoNotOptimize(packed->data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(input.size()) * state.iterations() / 1e6 / seconds;
    std::string label = kKindNames[kind];
    label += state.range(1) == 1 ? " lazy" : " optimal";
    state.SetLabel(label);
    state.counters["MB/s"] = rate;
    state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(input.size());
    state.counters["zlib_ratio"] = Zlib(kind).ratio;
    state.counters["vs_zlib"] = rate / Zlib(kind).encodeMBs;
}

void Decode(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const Bytes& input = Data(kind);
    const auto packed = CompressArchiveData(input.data(), input.size());
    Bytes out(input.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::int64_t n = DecompressArchiveData(packed->data(), packed->size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(input.size()) * state.iterations() / 1e6 / seconds;
    if (out != input) {
        state.SkipWithError("round trip differs");
    }
    state.SetLabel(kKindNames[kind]);
    state.counters["MB/s"] = rate;
    state.counters["ratio"] = static_cast<double>(packed->size()) / static_cast<double>(input.size());
    state.counters["zlib_ratio"] = Zlib(kind).ratio;
    state.counters["vs_zlib"] = rate / Zlib(kind).decodeMBs;
}

}  // namespace

BENCHMARK(Encode)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
