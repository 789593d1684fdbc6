// Writes the seed corpus of fuzz_coded_text into the folder given as the first argument: the
// header (origin, rates, typing count, speed, flags, line-mode length, default size, frame
// factor) and a coded text using every code.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::uint8_t> Seed(std::uint32_t x, std::uint32_t y, std::uint8_t rates, std::uint8_t flags,
                               const std::string& coded)
{
    std::vector<std::uint8_t> out;
    const auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    word(x);
    word(y);
    out.push_back(rates);  // the rate choice (0: 1.0)
    out.push_back(0);      // the same rate both ways
    word(40);              // typing count
    word(120);             // default speed
    out.push_back(flags);
    out.push_back(43);     // line-mode length 3
    out.push_back(140);    // default size 12
    out.push_back(0);      // frame factor 1
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace std::string_literals;
    const std::string all = "A\x01\x02\x01" "B\x01\x03\x14" "C\n\x01\x04\x20" "D\x01\x05" "E\x01\x06\x01\x07\x02" "F"
                            "\x01\x09\x82\xA0\x82\xA2,ab]\x01\x0A" "G\x01\x0B\x01\x0C\x00\x3C" "H\x01\x0E\x01\x41\r\n"
                            "\x01\x09" "AB,\x00]\x01\x0C\xFF\xFF" "I"s;
    return fuzz_support::WriteSeedCorpus(
        argc, argv,
        {Seed(100, 50, 0, 0, all), Seed(620, 470, 1, 32, all), Seed(0xFFFFFF00u, 10, 2, 64 | 4, all),
         Seed(10, 10, 0, 16 | 8, "\x01\x09" "AB,xy"), Seed(10, 10, 0, 0, "A\x01\x0C\x01"),
         Seed(0x7FFFFFF0u, 0x80000000u, 3, 2, all)});
}
