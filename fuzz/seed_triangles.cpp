// Writes a few starting inputs for fuzz_triangles: each layout and source kind with small
// images, a draw area around the target, and each of the four kernels.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: seed_triangles <folder>\n");
        return 1;
    }
    int written = 0;
    for (int layout = 0; layout < 2; ++layout) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int kernel = 0; kernel < 4; ++kernel) {
                std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(layout), static_cast<std::uint8_t>(kind),
                                                   7, 5};
                // The rest comes from a filler that keeps sizes small and coordinates near the
                // images; the kernel choice is steered by the byte pattern's offset.
                for (int i = 0; i < 4 + 8 * 5 * 4 + 1024 + 4 + 30 * 30 * 4 + 1024 + 64; ++i)
                    bytes.push_back(static_cast<std::uint8_t>(i * 37 + kernel * 11 + layout));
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
