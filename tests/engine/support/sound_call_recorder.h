// A stand-in for the library's sounds that records the sound manager's calls and answers them on
// a virtual clock, so a test can follow requests, fades and queued effects call by call. A sound
// lasts as many milliseconds as its file image has bytes; an image starting "BAD" does not
// decode. Files come from the recorder's own list (a path not in it is missing). Calls are
// recorded as short texts, sounds named h1, h2 ... in the order they were made; queries
// (playing, position, length, clock) are not recorded unless asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/game/sound/sound_library_calls.h"

namespace testing_support {

// Only one recorder answers at a time: the constructor points the static `Active()` slot at
// itself, every entry of `Calls()` goes through `R()` to that slot, and the destructor sets the
// slot to null, not back to an earlier recorder.
class SoundCallRecorder {
public:
    // One made sound; `length` is in milliseconds, and positions are kept as the start point plus
    // time elapsed on `now` since `startedAt`.
    struct Sound {
        std::int32_t length = 0;
        int buffers = 1;
        bool playing = false;
        bool looping = false;
        std::uint32_t startedAt = 0;
        std::int32_t startPosition = 0;
        // Where a stop left off; a later play without `top` resumes from here.
        std::int32_t stoppedPosition = 0;
        // A position set while not playing, used once by the next play; -1 means none is set.
        std::int32_t pendingPosition = -1;
        std::int32_t volume = 255;
        std::int32_t frequency = -1;
        std::int32_t loopStart = 0;
        int plays = 0;
    };

    SoundCallRecorder() { Active() = this; }
    ~SoundCallRecorder() { Active() = nullptr; }
    SoundCallRecorder(const SoundCallRecorder&) = delete;
    SoundCallRecorder& operator=(const SoundCallRecorder&) = delete;

    // The table whose calls come here (to the recorder alive now).
    static const SoundLibraryCalls& Calls()
    {
        // Built once on first use and positional, so each lambda's place must match the member
        // order of `SoundLibraryCalls`; the comma expressions record the call, apply the change
        // and then yield the return value.
        static const SoundLibraryCalls calls{
            [](int) { return R().Note("delete-all"), R().sounds.clear(), 0; },
            [](const void* image, std::int64_t size, int buffers, SoundHandle) { return R().Create(image, size, buffers); },
            [](const void* image, std::int64_t size, SoundHandle) { return R().Create(image, size, 0); },
            [](SoundHandle sound, int) {
                R().Note("delete " + Name(sound));
                // `erase` returns how many sounds it removed, so an unknown or already deleted
                // handle gives -1.
                return R().sounds.erase(sound) == 1 ? 0 : -1;
            },
            [](SoundHandle sound, int type, int top) { return R().Play(sound, type, top); },
            [](SoundHandle sound) {
                R().Note("stop " + Name(sound));
                Sound* s = R().Find(sound);
                if (s == nullptr) return -1;
                // The position is read before `playing` is cleared, because `PositionOf` only
                // computes a running position while it is still set.
                s->stoppedPosition = R().PositionOf(*s);
                s->playing = false;
                return 0;
            },
            [](SoundHandle sound) {
                R().Query("check " + Name(sound));
                const Sound* s = R().Find(sound);
                // Returns 1 while playing, 0 once a non-looping sound has run to its end, and -1
                // for an unknown handle.
                return s == nullptr ? -1 : (R().IsPlaying(*s) ? 1 : 0);
            },
            [](int volume, SoundHandle sound) {
                R().Note("volume " + std::to_string(volume) + " " + Name(sound));
                Sound* s = R().Find(sound);
                return s == nullptr ? -1 : (s->volume = volume, 0);
            },
            [](int frequency, SoundHandle sound) {
                R().Note("frequency " + std::to_string(frequency) + " " + Name(sound));
                Sound* s = R().Find(sound);
                return s == nullptr ? -1 : (s->frequency = frequency, 0);
            },
            [](int ms, SoundHandle sound) {
                R().Note("position " + std::to_string(ms) + " " + Name(sound));
                Sound* s = R().Find(sound);
                // Stored only as pending: it takes effect at the next play, not on a sound already
                // running.
                return s == nullptr ? -1 : (s->pendingPosition = ms, 0);
            },
            [](SoundHandle sound) {
                R().Query("get-position " + Name(sound));
                const Sound* s = R().Find(sound);
                return s == nullptr ? -1 : R().PositionOf(*s);
            },
            [](SoundHandle sound) {
                R().Query("length " + Name(sound));
                const Sound* s = R().Find(sound);
                return s == nullptr ? -1 : s->length;
            },
            [](int ms, SoundHandle sound) {
                R().Note("loop-start " + std::to_string(ms) + " " + Name(sound));
                Sound* s = R().Find(sound);
                return s == nullptr ? -1 : (s->loopStart = ms, 0);
            },
            [](int mode) { return R().Note("storage " + std::to_string(mode)), mode >= 0 && mode <= 3 ? 0 : -1; },
            [](const char* file, int type) {
                R().Note(std::string("music-play ") + file + " " + std::to_string(type));
                // Only the last music file is kept; "music-stop" clears it.
                R().music = file;
                return 0;
            },
            [](int volume) { return R().Note("music-volume " + std::to_string(volume)), R().musicVolume = volume, 0; },
            [] { return R().Note("music-stop"), R().music.clear(), 0; },
            [](int mode) { return R().Note("midi " + std::to_string(mode)), 0; },
            [] { return R().now; },
            [](const std::string& path, std::vector<std::uint8_t>& bytes) {
                R().Note("read " + path);
                bytes.clear();
                const auto file = R().files.find(path);
                // `bytes` is cleared first, so a missing path also leaves it empty.
                if (file == R().files.end()) return DataFileReadResult::kMissing;
                bytes = file->second;
                return DataFileReadResult::kRead;
            },
        };
        return calls;
    }

    // h1, h2 ... for the sounds made here, the number otherwise.
    static std::string Name(SoundHandle sound)
    {
        // Handles made here start just above `kFirst`, so kFirst+3 is "h3"; -1 and other outside
        // numbers print as plain numbers.
        return sound > kFirst ? "h" + std::to_string(sound - kFirst) : std::to_string(sound);
    }

    // A file of `bytes` bytes (a sound of that many milliseconds) at `path` (Windows form).
    void AddFile(const std::string& path, std::size_t bytes, char fill = 'x')
    {
        // `Create` takes a sound's length from the image size, so an image made from this file's
        // bytes plays for exactly that many milliseconds.
        files[path] = std::vector<std::uint8_t>(bytes, static_cast<std::uint8_t>(fill));
    }
    // The leading "BAD" makes `Create` refuse the image.
    void AddUndecodableFile(const std::string& path) { files[path] = {'B', 'A', 'D', 0}; }

    // The calls recorded since the last take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping leaves `calls` empty, so the next `Take` returns only calls made after this
        // one.
        taken.swap(calls);
        return taken;
    }

    Sound* Find(SoundHandle sound)
    {
        const auto found = sounds.find(sound);
        return found == sounds.end() ? nullptr : &found->second;
    }
    // A non-looping sound ends when start plus elapsed reaches its length: with length 100, start
    // 30 and 70 ms elapsed, 100 is not below 100, so it has stopped.
    bool IsPlaying(const Sound& s) const { return s.playing && (s.looping || Elapsed(s) + s.startPosition < s.length); }
    std::int32_t PositionOf(const Sound& s) const
    {
        if (!s.playing) return s.stoppedPosition;
        const std::int64_t at = s.startPosition + Elapsed(s);
        if (!s.looping) return static_cast<std::int32_t>(at < s.length ? at : s.length);
        const std::int64_t loop = s.length - s.loopStart;
        // Before the end, or when the loop section is empty or negative, the position is clamped
        // to the length as for a non-looping sound.
        if (at < s.length || loop <= 0) return static_cast<std::int32_t>(at < s.length ? at : s.length);
        // After the end it wraps into [loopStart, length): length 100, loopStart 20 and position
        // 130 give loop 80 and 20 + 110 % 80 = 50.
        return static_cast<std::int32_t>(s.loopStart + (at - s.loopStart) % loop);
    }

    std::uint32_t now = 0;
    // When false, "check", "get-position" and "length" are left out of `calls`.
    bool recordQueries = false;
    std::vector<std::string> calls;
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<SoundHandle, Sound> sounds;
    std::string music;
    // -1 until a music volume is set.
    std::int32_t musicVolume = -1;
    // Further makes fail (the library's slots are full).
    bool refuseCreate = false;

private:
    // A base far above small numbers, so made handles cannot be confused with -1 or other plain
    // values.
    static constexpr SoundHandle kFirst = 0x10000000;

    static SoundCallRecorder*& Active()
    {
        static SoundCallRecorder* active = nullptr;
        return active;
    }
    static SoundCallRecorder& R() { return *Active(); }

    // The subtraction is taken in 32 bits, so a wrapped clock still gives the right gap: startedAt
    // 0xFFFFFFF0 and now 0x10 give 32.
    std::int64_t Elapsed(const Sound& s) const { return static_cast<std::uint32_t>(now - s.startedAt); }
    void Note(std::string call) { calls.push_back(std::move(call)); }
    void Query(std::string call)
    {
        if (recordQueries) calls.push_back(std::move(call));
    }

    SoundHandle Create(const void* image, std::int64_t size, int buffers)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(image);
        // A refused or "BAD" image yields -1 and stores no sound; `made_` only grows on success,
        // so successful sounds are numbered h1, h2 … without gaps.
        const bool bad = refuseCreate || (size >= 3 && bytes[0] == 'B' && bytes[1] == 'A' && bytes[2] == 'D');
        const SoundHandle made = bad ? -1 : kFirst + ++made_;
        if (!bad) {
            Sound sound;
            sound.length = static_cast<std::int32_t>(size);
            // Buffer count 0 marks the single-buffer create entry; the stored sound then counts as
            // having one buffer.
            sound.buffers = buffers == 0 ? 1 : buffers;
            sounds[made] = sound;
        }
        // The create is recorded even when it fails, e.g. "create-single -> -1".
        Note((buffers == 0 ? std::string("create-single") : "create " + std::to_string(buffers)) + " -> " + Name(made));
        return made;
    }

    int Play(SoundHandle sound, int type, int top)
    {
        Note("play " + Name(sound) + " " + std::to_string(type) + " " + std::to_string(top));
        Sound* s = Find(sound);
        if (s == nullptr) return -1;
        // Playing an already running sound without `top` changes nothing and does not count a
        // play.
        if (IsPlaying(*s) && top == 0) return 0;
        // `top` restarts from 0; otherwise a pending position wins over the stop point, so a sound
        // stopped at 40 with nothing pending resumes at 40.
        const std::int32_t from = top != 0 ? 0 : (s->pendingPosition >= 0 ? s->pendingPosition : s->stoppedPosition);
        s->pendingPosition = -1;
        s->startPosition = from;
        s->startedAt = now;
        // Only play type 3 loops.
        s->looping = type == 3;
        s->playing = true;
        s->plays += 1;
        return 0;
    }

    int made_ = 0;
};

}  // namespace testing_support
