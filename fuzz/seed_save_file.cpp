// Writes the seed corpus of fuzz_save_file into the folder given as the first argument: the
// bodies (mode byte 0, and 2 to install them) of a new game and of a game with every segment
// filled, on map 0 and without a map, and one raw file.
#include <filesystem>
#include <vector>

#include "engine/game/database_start.h"
#include "engine/game/game_session.h"
#include "engine/data/data_file.h"
#include "engine/game/saves/game_state_record.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/demo_game_writer.h"

namespace {

std::vector<std::uint8_t> Body(std::uint8_t mode)
{
    SaveBuffer buffer;
    BuildSaveFile(CurrentGameCycle().saveTarget.LiveParts(), Session().project.texts[0], 0, buffer);
    std::vector<std::uint8_t> file = buffer.Written();
    if ((mode & 1) == 0) {
        // The body, plain: the header is taken off and the scrambling undone.
        DataFileHeader header;
        UnscrambleDataFile(file, 20, header);
        file.erase(file.begin(), file.begin() + 20);
    }
    file.insert(file.begin(), mode);
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path before = std::filesystem::current_path();
    StartGameSession();
    std::vector<std::vector<std::uint8_t>> files;
    files.push_back(Body(0));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "seed_save_file_demo";
    std::string error;
    toolkit::WriteDemoGame(folder, {}, &error);
    std::filesystem::current_path(folder);
    LoadAllDatabases();
    EnterMap(GetCurrentMap(), 0);
    GameCycle& cycle = CurrentGameCycle();
    cycle.variables.variableSets = {{1, 2, 3}, {}, {-1}};
    cycle.variables.strings = {"", "abc"};
    cycle.variables.mapEventSelf = {{}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    cycle.variables.commonSelfNumbers = {{1, 2, 3, 4, 5}};
    cycle.variables.commonSelfStrings = {{"", "x"}};
    cycle.hero.chipName = "hero";
    cycle.hero.route.commands.resize(1);
    cycle.hero.trailList = {2, 4};
    cycle.currentMap.extraValues = {7};
    cycle.loaded.changeableDatabase.types.resize(2);
    files.push_back(Body(0));
    files.push_back(Body(2));
    files.push_back(Body(1));
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
    return fuzz_support::WriteSeedCorpus(argc, argv, files);
}
