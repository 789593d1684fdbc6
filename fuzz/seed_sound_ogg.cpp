// Writes the seed corpus of fuzz_sound_ogg: the checked-in Ogg Vorbis file made by oggenc.
#include "fuzz/sound_fuzz_support.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 1;
    sound_fuzz::WriteSeed(argv[1], "tone", sound_fuzz::CheckedInFile("tone.ogg"));
    return 0;
}
