// MIDI music: the table of 256 music records, the two MIDI play modes (the sequencer, whose
// end notice comes back through the window's queue, and the performance, watched by the pump),
// and the current music of PlayMusicFile with its fall-back to a stream sound.
#pragma once

#include <cstdint>
#include <vector>

#include "media/core/core_api.h"

MusicHandle AddMusicData();
MusicHandle LoadMusicMem(const char* name);
MusicHandle LoadMusicFromMemory(const void* data, std::uint64_t size);
int PlayMusicHandle(MusicHandle handle, int playType);
int StopMusicHandle(MusicHandle handle);
// 1 playing, 0 not, -1 for a bad handle.
int MusicPlayState(MusicHandle handle);
int DeleteMusicHandleImpl(MusicHandle handle);
int DeleteAllMusicHandlesImpl();
// The pump's check of performance plays (and of a sequencer end notice that found no window).
int UpdateMusicPlayState();
// The sequencer's end notice: `deviceId` must be the device open now; a late notice of a device
// already closed is ignored.
int HandleMciNotify(std::uint64_t deviceId, std::int64_t lParam);
int SetMusicVolumeImpl(int volume);
int PlayMusicFileImpl(const char* name, int playType);
// The sequencer device now open (0: none).
std::uint32_t CurrentMusicDeviceId();
// Brings the music back to its state at process start (sound end).
void ResetMusicState();
