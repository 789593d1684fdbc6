// Writes a few starting inputs for fuzz_shapes: each layout with each of the five draws, a
// draw area around the target and small sizes, steered by a byte pattern.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: seed_shapes <folder>\n");
        return 1;
    }
    int written = 0;
    for (int layout = 0; layout < 2; ++layout) {
        for (int draw = 0; draw < 5; ++draw) {
            for (int mode = 0; mode < 5; ++mode) {
                // Layout, a plain target of 16 x 12, its transparent value, pixels and palette.
                std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(layout), 5, 13, 9, 1, 0};
                const int pitch = layout == 1 ? 64 : 32;
                for (int i = 0; i < pitch * 12 + 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37 + layout));
                // Blend mode, parameter 128, white bright, the whole image as the draw area, one draw.
                const std::uint8_t tail[] = {static_cast<std::uint8_t>(mode), 128, 1, 0, 0,
                                             static_cast<std::uint8_t>(draw)};
                bytes.insert(bytes.end(), tail, tail + sizeof(tail));
                // The draw's coordinates, colours and, for the rotated blit, its source and plane.
                for (int i = 0; i < 24 * 24 * 4 + 1024; ++i)
                    bytes.push_back(static_cast<std::uint8_t>(i * 11 + draw * 7 + mode));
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
