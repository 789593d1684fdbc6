// Writes the seed corpus of fuzz_bmp_reader into the folder given as the first argument: our
// fixtures of every BMP variant the reader knows.
#include "fuzz/fuzz_support.h"
#include "fuzz/image_seeds.h"

int main(int argc, char** argv)
{
    return fuzz_support::WriteSeedCorpus(argc, argv, fuzz_support::BmpSeeds());
}
