// Writes the seed corpus of fuzz_lz_decode into the folder given as the first argument: blocks
// packed by our encoder from text, runs, a small alphabet and bytes that need escapes.
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/lib/lz_encoder.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    std::vector<std::string> inputs;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "event " + std::to_string(i % 13) + " moves the hero;\n";
    }
    inputs.push_back(text);
    inputs.push_back(std::string(3000, '\0'));
    inputs.push_back("abcabcabcabcabcabcabcabd");
    std::mt19937 random(7);
    std::string small;
    for (int i = 0; i < 2000; ++i) {
        small.push_back(static_cast<char>('a' + random() % 3));
    }
    inputs.push_back(small);
    std::string all;
    for (int i = 0; i < 600; ++i) {
        all.push_back(static_cast<char>(i * 7 % 256));
    }
    inputs.push_back(all + all);
    inputs.push_back("");
    int index = 0;
    for (const std::string& input : inputs) {
        const auto packed = CompressArchiveData(reinterpret_cast<const unsigned char*>(input.data()), input.size());
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(index++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(packed->data()), static_cast<std::streamsize>(packed->size()));
    }
    return 0;
}
