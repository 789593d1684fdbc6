// Writes the seed corpus of fuzz_hero_control into the folder given as the first argument.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"

int main(int argc, char** argv)
{
    return fuzz_support::WriteSeedCorpus(argc, argv, {
        // A hero segment too short to reach its follower count: the hero keeps the five
        // followers it was made with, which is no fault.
        std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0xd7},
    });
}
