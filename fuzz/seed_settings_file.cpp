// Writes the seed corpus of fuzz_settings_file into the folder given as the first argument.
#include <string>
#include <vector>

#include "engine/game/settings_file.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv)
{
    return fuzz_support::WriteSeedCorpus(argc, argv, {
        Bytes(FormatSettingsText(1, 0, 1, 3, 0)),
        Bytes(FormatSettingsText(0, 1, 0, 7, 5)),
        Bytes("Start = -1\r\nSoftModeFlag=12\r\n"),
        Bytes("EffectLevel=3"),
    });
}
