// Writes the seed corpus of fuzz_sjis_text into the folder given as the first argument.
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    const std::string seeds[] = {
        "Kelvarin\\BasicData\\DataBase.dat",
        "Z:\\home\\game\\Picture\\\x83\x5c\x83\x74\x83\x67.png",
        "a\nb\r\nc\n",
        "\x83\x0a\n\x83",
        "ab-12x",
        "\x87\x40\xfa\x40\xb1",
    };
    int index = 0;
    for (const std::string& seed : seeds) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(index++), std::ios::binary);
        out << seed;
    }
    return 0;
}
