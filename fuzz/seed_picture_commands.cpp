// Writes the seed corpus of fuzz_picture_commands into the folder given as the first argument.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"

int main(int argc, char** argv)
{
    return fuzz_support::WriteSeedCorpus(argc, argv, {
        // Text pictures that make fonts: once they stayed in the library after the input.
        std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x0b, 0xb1, 0xb1, 0xb1, 0xb5, 0xb5, 0xb1, 0x28},
    });
}
