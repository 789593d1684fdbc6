// Fuzzes the sound decoder from Ogg Vorbis files: every reader is tried on
// every input, so refusals, whole decodes, reads and seeks must all stay in bounds.
#include "fuzz/sound_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sound_fuzz::RunDecoder(data, size);
    return 0;
}
