// Writes the seed corpus of fuzz_common_event_reader into the folder given as the first argument.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/lib/common_event_file_writer.h"

int main(int argc, char** argv)
{
    const toolkit::DataFileSeeds plain = fuzz_support::PlainSeeds();
    return fuzz_support::WriteSeedCorpus(argc, argv, {
        toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents()),
        toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents(), plain),
        toolkit::MakeCommonEventFile({}, plain),
        toolkit::MakeCommonEventFile(CommonEventList(1), plain),
    });
}
