// Writes the seed corpus of fuzz_sound_mp3: the checked-in MP3 made by lame (with an ID3v2 tag
// and an ID3v1 tail), and the same frames without the tags.
#include "fuzz/sound_fuzz_support.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 1;
    const auto mp3 = sound_fuzz::CheckedInFile("tone.mp3");
    sound_fuzz::WriteSeed(argv[1], "tagged", mp3);
    for (std::size_t at = 0; at + 1 < mp3.size(); ++at) {
        if (mp3[at] == 0xFF && (mp3[at + 1] & 0xF0) == 0xF0) {
            sound_fuzz::WriteSeed(argv[1], "frames", std::vector<std::uint8_t>(mp3.begin() + static_cast<std::ptrdiff_t>(at), mp3.end()));
            break;
        }
    }
    return 0;
}
