// The record behind a sound handle and the table of 4096 of them, shared by the memory sounds,
// the stream sounds and the music's fall-back to a stream sound. Everything here runs under the
// API lock.
#pragma once

#include <cstdint>
#include <vector>

#include "media/core/object_handles.h"
#include "media/sound/sound_decoder.h"
#include "media/sound/wave_format.h"

inline constexpr int kMaxPlayBuffers = 10;
inline constexpr int kMaxStreamEntries = 3;
inline constexpr std::uint32_t kSoundSlots = 4096;

enum class SoundKind { Memory = 0, Stream = 1 };
enum class EntryData { Decoded = 0, Image = 2, CallerStream = 3 };

// One source of a stream sound: a decoder over its own copy (a WAVE image of decoded PCM, or
// the file image) or over the caller's stream, played repeat + 1 times (-1: for ever).
struct StreamSoundEntry {
    std::int8_t repeat = 0;
    EntryData kind = EntryData::Decoded;
    std::vector<std::uint8_t> data;
    SoundStream ownStream;
    bool hasOwnStream = false;
    bool ownsCallerStream = false;  // a file this part opened for a CallerStream entry
    SoundStream callerStream;
    std::uint32_t loopStart = 0;    // samples
    SoundDecoder decoder;
};

struct SoundRecord {
    int buffers[kMaxPlayBuffers] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    WaveFormat format;
    SoundKind kind = SoundKind::Memory;
    int bufferCount = 0;
    int currentBuffer = 0;
    std::vector<std::uint8_t> pcm;

    // Stream sounds.
    int playType = 0;
    SoundHandle source = -1;       // the sound whose buffer this one plays through
    int referenceCount = 0;        // sounds playing through this one's buffer
    SoundHandle currentUser = -1;  // the sound that last claimed this buffer
    bool deletionPending = false;
    std::uint32_t bufferSize = 0;
    std::int64_t writeCursor = 0;  // -800: the first fill is due
    std::int64_t refillMark = -1;
    StreamSoundEntry entries[kMaxStreamEntries];
    int entryCount = 0;
    int currentEntry = 0;
    std::uint32_t plays = 0;
    std::uint32_t entryPosition = 0;
    std::uint32_t totalSamples = 0;
    std::uint32_t playedBytes = 0;
    std::uint32_t lastPlayCursor = 0;
    bool prepared = false;
    bool dataEnded = false;
    bool wrapPending = false;
    bool lastEntryReached = false;
    std::uint32_t endMark = 0;
    std::uint32_t cursorAtEnd = 0;
    std::uint32_t wrapPoint = 0;
    int emptyEnds = 0;  // entry ends in a row that gave no byte
};

ObjectTable<SoundRecord>& SoundTable();
// The record of a valid sound handle while sound runs, else null.
SoundRecord* FindSound(SoundHandle handle);
// A new record (at `handle`'s place when it is a free place of a deleted sound): the handle,
// or -1 with "サウンドの数が許容量を越えました\n" when all 4096 are in use.
SoundHandle AddSoundData(SoundHandle handle);
// Makes the play buffers: a memory sound's `count` buffers (duplicates of the first) or a
// stream sound's one 6-second buffer, linked into the stream list. 0 or -1.
int MakePlayBuffers(const WaveFormat& format, std::uint32_t bytes, SoundKind kind, int count, SoundHandle handle);
// Removes the record without stopping anything (the caller released what it held).
void RemoveSoundRecord(SoundHandle handle);

int DeleteSoundHandleImpl(SoundHandle handle);
int DeleteAllSoundHandlesImpl();
int PlaySoundHandleImpl(SoundHandle handle, int playType, int fromTop);
int StopSoundHandleImpl(SoundHandle handle);
int CheckSoundPlayingImpl(SoundHandle handle);
int SetSoundVolumeImpl(int volume, SoundHandle handle);
SoundHandle LoadSoundFileToHandle(const char* name, int bufferCount, SoundHandle extra);
SoundHandle CreateSoundFromMemoryImpl(const void* image, std::int64_t size, int bufferCount, SoundHandle extra);
// Volume 0..255 as hundredths of a decibel: 1000 x log10(v / 255), truncated, -10000 for <= 0.
int VolumeToHundredthsDb(int volume);
