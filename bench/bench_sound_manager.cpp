// The sound manager's own cost on the memory device (a still virtual clock, so nothing is mixed
// while it is timed):
// - the frame's step with 60 queued effects (20 due, 20 waiting for their end, 20 delayed) and
//   music and background sound both fading (four sounds), against the same library calls
//   replayed from a list ("over_replay_us": ours minus the replay, at most 1 wanted);
// - a cached effect's start, PlayDatabaseSound(2, id, 0, 0) and the step that plays it, against
//   the library calls it makes on a loaded sound (storage mode, volume, frequency, play):
//   "vs_calls" at most 1.5 wanted, with "vs_play" the ratio to PlaySoundHandle alone.
// Both also print the allocations and file reads per call, which must be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/interleaved.h"
#include "engine/game/sound/sound_manager.h"
#include "media/sound/headless_sound_devices.h"
#include "media/sound/sound_api.h"
#include "media/sound/sound_device.h"
#include "media/sound/sound_system.h"
#include "platform/clock/clock.h"
#include "tools/lib/wave_writer.h"

namespace {

bool g_countAllocations = false;
long g_allocations = 0;
long g_fileReads = 0;

}  // namespace

void* operator new(std::size_t size)
{
    if (g_countAllocations) {
        ++g_allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
// GCC inlines these into the callers of the operator new above and then takes the free for a
// mismatch with it, though that operator new hands out malloc's blocks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using Bytes = std::vector<std::uint8_t>;

// The library's calls, with the file reads counted and, while on, every call listed.
enum class Op { kPlay, kStop, kCheck, kVolume, kFrequency, kStorage };
struct Call {
    Op op;
    int a;
    int b;
    int c;
};
bool g_listing = false;
std::vector<Call> g_list;

void List(Op op, int a, int b = 0, int c = 0)
{
    if (g_listing) g_list.push_back({op, a, b, c});
}

const Bytes& FileOf(const std::string& path);

// The library's calls, the files read from memory (and counted).
const SoundLibraryCalls& BenchCalls()
{
    static const SoundLibraryCalls calls = [] {
        SoundLibraryCalls table = LibrarySoundCalls();
        table.readWholeFile = [](const std::string& path, std::vector<std::uint8_t>& bytes) {
            ++g_fileReads;
            bytes = FileOf(path);
            return DataFileReadResult::kRead;
        };
        return table;
    }();
    return calls;
}

// The same, each call the frame step makes also listed.
const SoundLibraryCalls& ListingCalls()
{
    static const SoundLibraryCalls calls = [] {
        SoundLibraryCalls table = BenchCalls();
        table.playSoundHandle = [](SoundHandle h, int type, int top) { return List(Op::kPlay, h, type, top), PlaySoundHandle(h, type, top); };
        table.stopSoundHandle = [](SoundHandle h) { return List(Op::kStop, h), StopSoundHandle(h); };
        table.checkSoundPlaying = [](SoundHandle h) { return List(Op::kCheck, h), CheckSoundPlaying(h); };
        table.setSoundVolume = [](int v, SoundHandle h) { return List(Op::kVolume, v, h), SetSoundVolume(v, h); };
        table.setSoundFrequency = [](int f, SoundHandle h) { return List(Op::kFrequency, f, h), SetSoundFrequency(f, h); };
        table.setSoundStorageMode = [](int mode) { return List(Op::kStorage, mode), SetSoundStorageMode(mode); };
        return table;
    }();
    return calls;
}

void Replay(const std::vector<Call>& list)
{
    for (const Call& call : list) {
        switch (call.op) {
        case Op::kPlay: PlaySoundHandle(call.a, call.b, call.c); break;
        case Op::kStop: StopSoundHandle(call.a); break;
        case Op::kCheck: benchmark::DoNotOptimize(CheckSoundPlaying(call.a)); break;
        case Op::kVolume: SetSoundVolume(call.a, call.b); break;
        case Op::kFrequency: SetSoundFrequency(call.a, call.b); break;
        case Op::kStorage: SetSoundStorageMode(call.a); break;
        }
    }
}

// A game's worth of sounds in memory: music and background sound of 2 s, 64 short effects
// (every file is the same tone; the manager loads each id once).
GameDatabase BenchDatabase()
{
    GameDatabase db;
    db.types.resize(4);
    for (int type = 1; type <= 3; ++type) {
        DatabaseTypeData& data = db.types[static_cast<std::size_t>(type)];
        data.descriptors = {2000, 1000, 1001, 1002};
        data.records.clear();
        const int count = type == 3 ? 64 : 2;
        for (int id = 0; id < count; ++id) {
            DatabaseRecord record;
            record.strings = {type == 3 ? "SE\\e.wav" : "BGM\\m.wav"};
            record.numbers = {80, 0, 0};
            data.records.push_back(record);
        }
    }
    return db;
}

const Bytes& FileOf(const std::string& path)
{
    static const Bytes music = toolkit::WritePcmWave(2, 44100, 16, toolkit::SinePcm16(2, 44100, 88200, 440, 8000));
    static const Bytes effect = toolkit::WritePcmWave(1, 44100, 16, toolkit::SinePcm16(1, 44100, 8820, 1500, 8000));
    return path.find("BGM") != std::string::npos ? music : effect;
}

struct Library {
    Library() : previous(platform::InstallClock(&clock))
    {
        InstallSoundDevice(&MemorySoundDevice());
        InitDirectSound();
    }
    ~Library()
    {
        TermDirectSound();
        InstallSoundDevice(nullptr);
        platform::InstallClock(previous);
    }
    platform::VirtualClock clock;
    platform::Clock* previous;
};

// The frame step's scene: 60 effects loaded and queued, both tracks fading.
struct StepScene {
    GameDatabase db = BenchDatabase();
    std::int32_t music = -1, background = -1;
    SoundManager sound{db, music, background, SoundSettings{}, BenchCalls()};
    std::vector<QueuedSoundEffect> queue;
    SoundManagerState fades;

    StepScene()
    {
        sound.PlayDatabaseSound(kSoundKindMusic, 0, 0, 0);
        sound.PlayDatabaseSound(kSoundKindBackground, 0, 0, 0);
        sound.StepFrame(1);
        sound.StepFrame(1);
        // The next tracks fade in over a long time while the first ones fade out.
        sound.PlayDatabaseSound(kSoundKindMusic, 1, 1000000, 0);
        sound.PlayDatabaseSound(kSoundKindBackground, 1, 1000000, 0);
        for (int id = 0; id < 60; ++id) {
            sound.PlayDatabaseSound(kSoundKindEffect, id, 0, 0);
        }
        SoundManagerState& state = sound.StateForTesting();
        for (int i = 0; i < 60; ++i) {
            QueuedSoundEffect& effect = state.queuedEffects[static_cast<std::size_t>(i)];
            if (i % 3 == 1) {
                effect.delay = -1;  // started: waits for its end
                PlaySoundHandle(effect.handle, 1, 1);
            } else if (i % 3 == 2) {
                effect.delay = 100000;
            }
        }
        queue = state.queuedEffects;
        fades = state;
    }

    void Step()
    {
        SoundManagerState& state = sound.StateForTesting();
        state.queuedEffects = queue;  // into the capacity the queue keeps
        state.musicFadeIn = fades.musicFadeIn;
        state.backgroundFadeIn = fades.backgroundFadeIn;
        sound.StepFrame(1);
    }
};

void BM_FrameStep(benchmark::State& state)
{
    Library library;
    StepScene scene;
    // The calls of one step, listed by a twin that holds the same sounds.
    std::int32_t music = scene.music, background = scene.background;
    SoundManager twin(scene.db, music, background, SoundSettings{}, ListingCalls());
    twin.StateForTesting() = scene.sound.State();
    twin.StateForTesting().queuedEffects = scene.queue;
    g_listing = true;
    twin.StepFrame(1);
    g_listing = false;
    const std::vector<Call> list = g_list;
    twin.StateForTesting() = SoundManagerState{};  // the sounds are the scene's

    scene.Step();
    g_allocations = 0;
    g_countAllocations = true;
    scene.Step();
    g_countAllocations = false;
    const long allocations = g_allocations;

    std::vector<double> best;
    for (auto _ : state) {
        best = bench::BestSecondsPerCall({[&] { scene.Step(); }, [&] { Replay(list); }});
    }
    state.counters["step_us"] = best[0] * 1e6;
    state.counters["replay_us"] = best[1] * 1e6;
    state.counters["over_replay_us"] = (best[0] - best[1]) * 1e6;
    state.counters["calls"] = static_cast<double>(list.size());
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_FrameStep)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_CachedEffectStart(benchmark::State& state)
{
    Library library;
    GameDatabase db = BenchDatabase();
    std::int32_t music = -1, background = -1;
    SoundManager sound(db, music, background, SoundSettings{}, BenchCalls());
    sound.PlayDatabaseSound(kSoundKindEffect, 7, 0, 0);
    sound.StepFrame(1);
    const SoundHandle handle = sound.State().loaded[2].at(7);

    const long readsBefore = g_fileReads;
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 100; ++i) {
        sound.PlayDatabaseSound(kSoundKindEffect, 7, 0, 0);
        sound.StepFrame(1);
    }
    g_countAllocations = false;
    const double allocations = static_cast<double>(g_allocations) / 100.0;
    const double reads = static_cast<double>(g_fileReads - readsBefore) / 100.0;

    std::vector<double> best;
    for (auto _ : state) {
        best = bench::BestSecondsPerCall({
            [&] {
                sound.PlayDatabaseSound(kSoundKindEffect, 7, 0, 0);
                sound.StepFrame(1);
            },
            [&] {
                SetSoundStorageMode(0);
                SetSoundVolume(80, handle);
                SetSoundFrequency(-1, handle);
                PlaySoundHandle(handle, 1, 1);
            },
            [&] { PlaySoundHandle(handle, 1, 1); },
        });
    }
    state.counters["ours_ns"] = best[0] * 1e9;
    state.counters["calls_ns"] = best[1] * 1e9;
    state.counters["play_ns"] = best[2] * 1e9;
    state.counters["vs_calls"] = best[0] / best[1];
    state.counters["vs_play"] = best[0] / best[2];
    state.counters["allocations"] = allocations;
    state.counters["file_reads"] = reads;
}
BENCHMARK(BM_CachedEffectStart)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
