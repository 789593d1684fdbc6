// Writes the seed corpus of fuzz_archive_reader into the folder given as the first argument:
// archives made by our writer with the unscrambling fallback key (so mutations meet the real
// structure), in every version, stored and packed, with nested folders.
#include <fstream>
#include <string>

#include "tools/lib/archive_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    ArchiveSourceFolder root;
    root.Add("A.DAT", "hello archive");
    root.Add("B.DAT", std::string(2000, 'b') + "tail");
    root.Add("Sub\\C.txt", "line one\nline two\nline one\nline two\n");
    root.Add("Sub\\Deep\\\x83\x5C.png", std::string(300, '\x10'));
    root.Add("Empty.dat", "");
    int index = 0;
    for (int version = 0; version < 4; ++version) {
        for (bool compress : {false, true}) {
            ArchiveWriteOptions options;
            options.fallbackKey = true;
            options.version = static_cast<std::uint16_t>(version);
            options.compress = compress;
            const std::string image = BuildArchiveImage(root, options).value();
            std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(index++), std::ios::binary);
            out << image;
        }
    }
    return 0;
}
