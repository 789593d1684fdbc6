// Writes a few starting inputs for fuzz_draw_pass: each road with each kind of draw on a 24 x 20
// screen, a draw area inside it and small geometry, steered by a byte pattern.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: seed_draw_pass <folder>\n");
        return 1;
    }
    int written = 0;
    for (int road = 0; road < 4; ++road) {
        for (int draw = 0; draw < 12; ++draw) {
            std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(road), 20, 16, 1};
            for (int i = 0; i < 4000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 29 + road * 5 + draw));
            // Near the end of the pattern the draw kinds come up in turn.
            bytes[1200] = static_cast<std::uint8_t>(draw);
            const std::string name = std::string(argv[1]) + "/seed_" + std::to_string(written++);
            if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
    }
    return 0;
}
