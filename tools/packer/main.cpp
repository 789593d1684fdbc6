// packer: turns a folder into an archive file that the program reads in place of the folder.
//
//   packer [options] FOLDER [ARCHIVE]
//     --key TEXT        scramble with the key made from TEXT (the game's key text; at most 12
//                       bytes of it count)
//     --fallback-key    write an unscrambled archive, which opens whatever key the game set
//     --store           store every member unpacked
//     --fast            a quicker parse (about five times faster, members some 5% larger)
//     --version N       archive version 0 to 3 (default 2; below 2 every member is stored)
//     --extension EXT   the archive's extension when ARCHIVE is not given (default "data")
//     --threads N       members packed at once (default: one per processor)
//
// Without --key or --fallback-key the archive is scrambled with the key of an empty key text.
// ARCHIVE defaults to FOLDER with the extension appended, beside the folder. An existing
// archive is replaced only once the new one is written whole.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/lib/archive_writer.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: packer [--key TEXT | --fallback-key] [--store | --fast] [--version N] [--extension EXT] [--threads N] "
                 "FOLDER "
                 "[ARCHIVE]\n");
    return 2;
}

void Count(const ArchiveSourceFolder& folder, std::uint64_t* files, std::uint64_t* bytes)
{
    for (const ArchiveSourceFile& file : folder.files) {
        ++*files;
        *bytes += file.data.size();
    }
    for (const ArchiveSourceFolder& sub : folder.folders) {
        Count(sub, files, bytes);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ArchiveWriteOptions options;
    std::string extension = "data";
    std::string folderArgument;
    std::string archiveArgument;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--key" && hasValue) {
            options.keyText = argv[++i];
        } else if (argument == "--fallback-key") {
            options.fallbackKey = true;
        } else if (argument == "--store") {
            options.compress = false;
        } else if (argument == "--fast") {
            options.lz.parse = LzParse::Lazy;
        } else if (argument == "--version" && hasValue) {
            const int version = std::atoi(argv[++i]);
            if (version < 0 || version > 3) {
                std::fprintf(stderr, "packer: version must be 0 to 3\n");
                return 2;
            }
            options.version = static_cast<std::uint16_t>(version);
        } else if (argument == "--threads" && hasValue) {
            const int threads = std::atoi(argv[++i]);
            if (threads < 1 || threads > 256) {
                std::fprintf(stderr, "packer: threads must be 1 to 256\n");
                return 2;
            }
            options.threads = static_cast<unsigned>(threads);
        } else if (argument == "--extension" && hasValue) {
            extension = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            return Usage();
        } else if (folderArgument.empty()) {
            folderArgument = argument;
        } else if (archiveArgument.empty()) {
            archiveArgument = argument;
        } else {
            return Usage();
        }
    }
    if (folderArgument.empty() || (options.fallbackKey && options.keyText)) {
        return Usage();
    }
    std::filesystem::path folder(folderArgument);
    while (folder.has_filename() == false && folder.has_parent_path() && folder != folder.root_path()) {
        folder = folder.parent_path();  // "Data/" names the folder Data
    }
    const std::filesystem::path archive =
        archiveArgument.empty() ? std::filesystem::path(folder.string() + "." + extension) : std::filesystem::path(archiveArgument);

    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const std::optional<ArchiveSourceFolder> tree = ReadFolderTree(folder, &error);
    if (!tree) {
        std::fprintf(stderr, "packer: %s\n", error.c_str());
        return 1;
    }
    const std::optional<std::string> image = BuildArchiveImage(*tree, options);
    if (!image) {
        std::fprintf(stderr, "packer: the folder is too large for one archive (4 GB)\n");
        return 1;
    }
    if (!WriteFileReplacing(archive, *image)) {
        std::fprintf(stderr, "packer: cannot write %s\n", archive.string().c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    Count(*tree, &files, &bytes);
    std::printf("%s: %llu files, %llu bytes packed into %llu bytes (%.1f%%) in %.2f s\n", archive.string().c_str(),
                static_cast<unsigned long long>(files), static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(image->size()),
                bytes == 0 ? 100.0 : 100.0 * static_cast<double>(image->size()) / static_cast<double>(bytes), seconds);
    return 0;
}
