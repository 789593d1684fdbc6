// Writes the seed corpus of fuzz_sound_wave: PCM waves of every playable shape from our writer,
// one with chunks between "fmt " and "data", and the checked-in ADPCM files.
#include "fuzz/sound_fuzz_support.h"
#include "tools/lib/wave_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 1;
    int index = 0;
    for (int channels : {1, 2}) {
        for (int bits : {8, 16}) {
            const auto pcm = toolkit::SinePcm16(channels, 8000, 200, 440, 3000);
            const std::vector<std::uint8_t> data(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(pcm.size() * bits / 16));
            sound_fuzz::WriteSeed(argv[1], "pcm" + std::to_string(index++), toolkit::WritePcmWave(channels, 8000, bits, data));
        }
    }
    sound_fuzz::WriteSeed(argv[1], "chunks", toolkit::WriteWaveImage(toolkit::PcmFormatBody(1, 11025, 16, true),
                                                                     std::vector<std::uint8_t>(64, 1), {{"LIST", {1, 2, 3}}}));
    sound_fuzz::WriteSeed(argv[1], "ms_adpcm", sound_fuzz::CheckedInFile("ms_adpcm.wav"));
    sound_fuzz::WriteSeed(argv[1], "ima_adpcm", sound_fuzz::CheckedInFile("ima_adpcm.wav"));
    return 0;
}
