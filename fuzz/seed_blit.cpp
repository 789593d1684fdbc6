// Writes a few starting inputs for fuzz_blit: each layout and source kind with a small image,
// a draw area around the target and a rectangle that enlarges, shrinks or mirrors.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: seed_blit <folder>\n");
        return 1;
    }
    int written = 0;
    for (int layout = 0; layout < 2; ++layout) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int mode = 0; mode < 5; ++mode) {
                std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(layout),
                                                   static_cast<std::uint8_t>(kind)};
                // Source: width and height (read before the image is set up), the key, then
                // pixels, palette and plane bytes from the filler below.
                bytes.push_back(7);
                bytes.push_back(5);
                for (int i = 0; i < 4; ++i) bytes.push_back(0);
                for (int i = 0; i < 7 * 5 * 4 + 1024 + 12 * 5 + 1; ++i)
                    bytes.push_back(static_cast<std::uint8_t>(i * 37 + mode));
                const std::string name = std::string(argv[1]) + "/seed_" + std::to_string(written++);
                if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
                    std::fwrite(bytes.data(), 1, bytes.size(), f);
                    std::fclose(f);
                }
            }
        }
    }
    return 0;
}
