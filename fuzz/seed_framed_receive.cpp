// Writes the seed corpus of fuzz_framed_receive into the folder given as the first argument:
// messages framed by our own writer, empty ones, a message cut short and hostile lengths.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/http_fuzz_input.h"

namespace {

std::string Frame(const std::string& payload)
{
    const auto n = static_cast<std::uint32_t>(payload.size());
    return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 24)} +
           payload;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string streams[] = {
        Frame("hello"),
        Frame("ab") + Frame("") + Frame("cdefgh"),
        Frame(std::string(600, 'x')) + Frame("tail"),
        Frame("cut short").substr(0, 8),
        std::string("\xFF\xFF\xFF\xFF", 4) + "data",
        std::string("\x00\x00\x00\x80", 4) + "data",
    };
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::string& stream : streams) {
        files.push_back(http_fuzz_input::Write(0, {255}, stream));
        files.push_back(http_fuzz_input::Write(1, {1, 2, 5, 3}, stream));
    }
    return fuzz_support::WriteSeedCorpus(argc, argv, files);
}
