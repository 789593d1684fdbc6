// Writes the seed corpus of fuzz_text_walk into the folder given as the first argument: a
// header of fixed choices per font, then texts as the game draws them (a message character,
// a line, spaces, a lead byte at the end, a Korean pair).
#include <fstream>
#include <string>

#include "platform/text/sjis_text.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    const std::string texts[] = {
        platform::SjisLiteral("今"),
        platform::SjisLiteral("今日はとても良い天気ですね。"),
        platform::SjisLiteral("Ａ　B ｶﾅ"),
        std::string("abc\x83"),
        std::string("\xb0\xa1\xb0\xa2"),
        std::string("\x01\x7f\xfd\xfe\xff"),
    };
    int index = 0;
    for (int font = 0; font < 8; ++font) {
        for (const std::string& text : texts) {
            // font, flags, form, width, height, x, y, length, colour (4 bytes), clip (4), the text;
            // length 39 is -1 after the signed mapping (all of the text).
            std::string seed;
            seed += static_cast<char>(font);
            seed += static_cast<char>(index % 4);
            seed += static_cast<char>(index % 5);
            seed += static_cast<char>(40);
            seed += static_cast<char>(20);
            seed += static_cast<char>(82);
            seed += static_cast<char>(84);
            seed += static_cast<char>(39);
            seed += std::string("\xff\xff\xff\x00", 4);
            seed += std::string(4, static_cast<char>(8));  // the clip is the image
            seed += text;
            std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(index++), std::ios::binary);
            out << seed;
        }
    }
    return 0;
}
