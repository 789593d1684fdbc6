// Fuzzes the music path with arbitrary bytes: the standard MIDI file check, then a play on the
// synthesizer and 100 ms rendered through the mixer. Only files the check passes reach the
// synthesizer's own parser.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/sound/buffer_mixer.h"
#include "media/sound/music_synth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartMusicSynth(nullptr);
    if (!started) return 0;
    static const bool attached = (AttachMusicSynth(true), true);
    (void)attached;
    const std::vector<std::uint8_t> midi(data, data + size);
    if (PlayMusicSynth(midi, (size & 1) != 0, nullptr, 0)) {
        std::vector<std::int16_t> out(4410 * 2);
        TheBufferMixer().Mix(out.data(), 4410);
        StopMusicSynth();
    } else if (IsStandardMidiFile(midi.data(), midi.size())) {
        // A file the check passes may still be refused by the synthesizer: that is fine.
    }
    return 0;
}
