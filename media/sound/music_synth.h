// The MIDI synthesizer: FluidSynth with a General MIDI soundfont, rendered inside our mixer and
// timed by the samples it renders (so a memory device on a virtual clock plays it exactly).
// Used by the music table for both MIDI play modes.
#pragma once

#include <cstdint>
#include <vector>

// The default soundfont: Debian's timgm6mb-soundfont.
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// True for the bytes of a standard MIDI file whose chunks and events hold together (a hostile
// file is refused here and never reaches the synthesizer's own parser).
bool IsStandardMidiFile(const std::uint8_t* bytes, std::size_t size);

// Loads the soundfont once (later calls with the same path reuse it): false when it cannot.
bool StartMusicSynth(const char* soundFontPath);
// Starts `midi` from its beginning, looping for ever when `loop`; `onEnd` is called (from the
// mixing thread) when a non-looping play reaches its natural end. False when refused.
bool PlayMusicSynth(const std::vector<std::uint8_t>& midi, bool loop, void (*onEnd)(int token), int token);
// Silences the synthesizer and drops the play.
void StopMusicSynth();
// True while a play runs (looping, or not yet at its end).
bool MusicSynthPlaying();
// The output gain of music: 1.0 = as rendered.
void SetMusicSynthGain(double gain);
// Installs (or with false removes) the synthesizer as the mixer's extra source.
void AttachMusicSynth(bool attach);
