// Sound: the mixer with 32 voices of 44.1 kHz stereo (half of them resampled) over 10 s of audio,
// reported as ms of CPU per second of audio ("ms_per_audio_s", to stay under 10); and a whole
// decode of a 10 s Ogg Vorbis and MP3 file through our decoder beside ov_read and mpg123_read on
// the same bytes, interleaved in one run ("vs_library": the library's time over ours, at least
// 0.9 wanted). The files are made by oggenc and lame when the benchmark starts.
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "media/core/data_streams.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/sound_decoder.h"
#include "tools/lib/wave_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Converts a clock duration to seconds as a double.
double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_Mix32Voices(benchmark::State& state)
{
    BufferMixer mixer;
    for (int v = 0; v < 32; ++v) {
        const Bytes pcm = toolkit::SinePcm16(2, 44100, 44100, 200 + 37 * v, 900);
        const int id = mixer.Create(MakePcmFormat(44100, 2, 16), static_cast<std::uint32_t>(pcm.size()));
        std::uint8_t* part = nullptr;
        std::uint32_t size = 0;
        // Locks the whole buffer and copies the size the lock reports.
        mixer.Lock(id, 0, static_cast<std::uint32_t>(pcm.size()), &part, &size, nullptr, nullptr);
        std::memcpy(part, pcm.data(), size);
        mixer.Unlock(id);
        mixer.SetVolume(id, -300);
        // The 16 odd voices get a rate other than 44,100: 32,997 for voice 1 up to 62,907 for
        // voice 31.
        if (v % 2 == 1) mixer.SetFrequency(id, 32000 + 997 * v);  // resampled
        mixer.Play(id, true);
    }
    std::vector<std::int16_t> out(1024 * 2);
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // 431 calls of 1,024 frames, 441,344 frames in all: just over 10 s at 44.1 kHz.
        for (int done = 0; done < 441000; done += 1024) mixer.Mix(out.data(), 1024);
        total += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration's time is divided by 10 seconds of audio and scaled to milliseconds.
    state.counters["ms_per_audio_s"] = total * 1000.0 / (10.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond);

Bytes Encoded(const char* extension, const char* command)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvarin-bench-sound";
    std::filesystem::create_directories(folder);
    const std::filesystem::path in = folder / "in.wav";
    const std::filesystem::path out = folder / (std::string("out.") + extension);
    const Bytes wave = toolkit::WritePcmWave(2, 44100, 16, toolkit::SinePcm16(2, 44100, 441000, 330, 9000));
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    std::string line = command;
    // The command must contain both placeholders; otherwise find returns npos and replace throws
    // std::out_of_range.
    line.replace(line.find("{in}"), 4, in.string());
    line.replace(line.find("{out}"), 5, out.string());
    // A nonzero exit status, such as for a missing encoder, gives empty bytes, which Compare
    // skips.
    if (std::system((line + " >/dev/null 2>&1").c_str()) != 0) return {};
    std::ifstream file(out, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::size_t DecodeOurs(const Bytes& bytes)
{
    SoundStream stream;
    stream.table = MemoryStreamTable();
    stream.handle = reinterpret_cast<StreamHandle>(OpenMemoryStream(bytes.data(), bytes.size()));
    std::size_t size = 0;
    {
        // The inner scope ends the decoder's life before the stream is closed.
        SoundDecoder decoder;
        WaveFormat format;
        Bytes pcm;
        if (OpenSoundDecoder(stream, &decoder) == 0 && DecodeWholeSound(&decoder, &format, &pcm) == 0) size = pcm.size();
    }
    stream.table.close(stream.handle);
    return size;
}

struct Cursor {
    const Bytes* bytes;
    std::size_t at;
};

std::size_t DecodeOvRead(const Bytes& bytes)
{
    Cursor cursor{&bytes, 0};
    ov_callbacks callbacks{};
    // Copies up to size × count bytes from the cursor and returns whole items, 0 at the end.
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        auto* c = static_cast<Cursor*>(source);
        const size_t take = std::min(size * count, c->bytes->size() - c->at);
        std::memcpy(out, c->bytes->data() + c->at, take);
        c->at += take;
        return take / size;
    };
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        auto* c = static_cast<Cursor*>(source);
        // whence 0, 1 and 2 count from the start, the current position and the end.
        c->at = static_cast<size_t>((whence == 0 ? 0 : whence == 1 ? static_cast<ogg_int64_t>(c->at) : static_cast<ogg_int64_t>(c->bytes->size())) + offset);
        return 0;
    };
    callbacks.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<Cursor*>(source)->at); };
    OggVorbis_File file;
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0) return 0;
    // 16-bit stereo is 4 bytes per frame: 441,000 frames need 1,764,000 bytes.
    Bytes pcm(static_cast<std::size_t>(ov_pcm_total(&file, -1)) * 4);
    std::size_t at = 0;
    int link = 0;
    while (at < pcm.size()) {
        // Asks for little-endian, 2-byte, signed samples, at most 4,096 bytes a call.
        const long got = ov_read(&file, reinterpret_cast<char*>(pcm.data() + at), static_cast<int>(std::min<std::size_t>(4096, pcm.size() - at)), 0, 2, 1, &link);
        if (got <= 0) break;
        at += static_cast<std::size_t>(got);
    }
    ov_clear(&file);
    return at;
}

std::size_t DecodeMpg123(const Bytes& bytes)
{
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Feed mode: the whole file is handed over at once, with no reader callbacks.
    mpg123_open_feed(handle);
    mpg123_feed(handle, bytes.data(), bytes.size());
    // 10 s of 16-bit stereo plus 9,216 bytes, room for two 1,152-sample frames of extra output.
    Bytes pcm(441000 * 4 + 1152 * 8);
    std::size_t at = 0;
    while (at < pcm.size()) {
        size_t done = 0;
        const int result = mpg123_read(handle, pcm.data() + at, std::min<std::size_t>(16384, pcm.size() - at), &done);
        at += done;
        // The format notice comes before any samples; reading goes on past it, and any other
        // result apart from OK ends the loop.
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK) break;
    }
    mpg123_delete(handle);
    return at;
}

void Compare(benchmark::State& state, const Bytes& bytes, std::size_t (*library)(const Bytes&))
{
    if (bytes.empty()) {
        state.SkipWithError("the encoder is not installed");
        return;
    }
    double ours = 0;
    double theirs = 0;
    // Each iteration times our decode and then the library's on the same bytes.
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(DecodeOurs(bytes));
        ours += Seconds(Clock::now() - start);
        start = Clock::now();
        benchmark::DoNotOptimize(library(bytes));
        theirs += Seconds(Clock::now() - start);
    }
    state.counters["ours_ms"] = ours * 1000.0 / static_cast<double>(state.iterations());
    state.counters["library_ms"] = theirs * 1000.0 / static_cast<double>(state.iterations());
    state.counters["vs_library"] = theirs / ours;
}

void BM_DecodeOgg10s(benchmark::State& state)
{
    // Static, so the file is encoded once per process, on the first run.
    static const Bytes ogg = Encoded("ogg", "oggenc -Q -o {out} {in}");
    Compare(state, ogg, DecodeOvRead);
}
BENCHMARK(BM_DecodeOgg10s)->Unit(benchmark::kMillisecond);

void BM_DecodeMp310s(benchmark::State& state)
{
    // The comma runs mpg123_init once, before the file is encoded.
    static const Bytes mp3 = (mpg123_init(), Encoded("mp3", "lame --quiet -b 128 {in} {out}"));
    Compare(state, mp3, DecodeMpg123);
}
BENCHMARK(BM_DecodeMp310s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
