// Writes the seed corpus of fuzz_image_decoder into the folder given as the first argument:
// a few fixtures of each format the decoder walk knows.
#include "fuzz/fuzz_support.h"
#include "fuzz/image_seeds.h"

int main(int argc, char** argv)
{
    using namespace fuzz_support;
    Files all;
    for (Files (*make)() : {BmpSeeds, PngSeeds, JpegSeeds, TgaSeeds, DdsSeeds, RawBgraSeeds}) {
        Files some = make();
        for (std::size_t i = 0; i < some.size(); i += 2) all.push_back(some[i]);
    }
    return WriteSeedCorpus(argc, argv, all);
}
