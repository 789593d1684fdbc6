// Writes the seed inputs of fuzz_pixel_transfer into the folder given as the first argument:
// the standard format pairs for the converter, and software-image transfers of each layout.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A format record as the target reads it: depth choice, four masks (alpha behind a flag).
void PutFormat(std::vector<std::uint8_t>& out, int depthChoice, std::uint32_t r, std::uint32_t g,
               std::uint32_t b, std::uint32_t a)
{
    out.push_back(static_cast<std::uint8_t>(depthChoice));
    PutWord(out, r);
    PutWord(out, g);
    PutWord(out, b);
    out.push_back(a ? 1 : 0);
    if (a) PutWord(out, a);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    struct F {
        int depth;
        std::uint32_t r, g, b, a;
    } formats[] = {
        {0, 0xFF0000, 0xFF00, 0xFF, 0},   {1, 0xF800, 0x07E0, 0x1F, 0},
        {1, 0x7C00, 0x03E0, 0x1F, 0x8000}, {2, 0xFF0000, 0xFF00, 0xFF, 0},
        {3, 0xFF0000, 0xFF00, 0xFF, 0},   {3, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    };
    int n = 0;
    for (const F& s : formats) {
        for (const F& d : formats) {
            std::vector<std::uint8_t> seed{1};
            PutFormat(seed, s.depth, s.r, s.g, s.b, s.a);
            PutFormat(seed, d.depth, d.r, d.g, d.b, d.a);
            seed.resize(seed.size() + 2 + 1100 * 3, static_cast<std::uint8_t>(n * 37));
            std::ofstream(folder + "/convert_" + std::to_string(n++), std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
    }
    for (int layout = 0; layout < 4; ++layout) {
        std::vector<std::uint8_t> seed{0, static_cast<std::uint8_t>(layout + 1), 9, 5, 1, 0, 0, 0, 0, 0, 0, 1};
        PutFormat(seed, 3, 0xFF0000, 0xFF00, 0xFF, layout == 1 ? 0xFF000000 : 0);
        seed.resize(seed.size() + 1200, static_cast<std::uint8_t>(layout * 50));
        std::ofstream(folder + "/memimg_" + std::to_string(layout), std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
    return 0;
}
