// Writes the seed corpus of fuzz_midi: MIDI files from our writer with one to a dozen notes.
#include "fuzz/sound_fuzz_support.h"
#include "tools/lib/wave_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 1;
    for (int notes : {1, 3, 12}) sound_fuzz::WriteSeed(argv[1], "notes" + std::to_string(notes), toolkit::WriteMidiFile(notes));
    return 0;
}
