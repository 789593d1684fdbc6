// Writes the seed corpus of fuzz_input_script into the folder given as the first argument.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv)
{
    return fuzz_support::WriteSeedCorpus(argc, argv, {
        Bytes("# walk right\nframe 30 key down right\nframe 60 key up right\n"),
        Bytes("0 ms pad 1 0x10\r\n250 ms pad 1 0\r\n500 ms mouse move 320 -240\n"),
        Bytes("frame 5 mouse buttons 3\nframe 6 mouse wheel -2\nframe 7 key down 44\nframe 9 close\n"),
        Bytes("frame 1 key down F12\tframe\n"),
    });
}
