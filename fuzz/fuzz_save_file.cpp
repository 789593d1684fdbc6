// Fuzzes save files: a player can edit a save, and a downloaded file can be named as one. The
// first input byte picks how the rest is taken: bit 0 clear, as a save body that gets a header
// with a right check byte (so the body's structure is what is fuzzed); set, as the raw file.
// Bit 1 picks a load into the running game over a fill of the slot's record. No read may pass the
// data and no count may allocate beyond what it holds; a failed load leaves the running game as
// it was; a record filled whole saves and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/data/data_file.h"
#include "engine/game/database_start.h"
#include "engine/game/game_session.h"
#include "engine/game/saves/game_state_record.h"
#include "engine/game/saves/save_file.h"
#include "engine/game/saves/save_manager.h"
#include "fuzz/fuzz_support.h"
#include "platform/paths/windows_paths.h"
#include "tools/lib/demo_game_writer.h"

namespace {

// The demo game in a folder of its own, its databases loaded and map 0 entered: a save's map
// number reads against it. Returns the folder, removed as the run ends.
const std::filesystem::path& StartGame()
{
    static const fuzz_support::TemporaryFolder own("save");
    static const std::filesystem::path folder = [] {
        const std::filesystem::path& made = own.Path();
        std::string error;
        toolkit::WriteDemoGame(made, {}, &error);
        std::filesystem::create_directories(made / "Save");
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(made);
        StartGameSession();
        LoadAllDatabases();
        Session().folders.startDirectory = *platform::NativePathToWindows(made.string());
        EnterMap(GetCurrentMap(), 0);
        std::filesystem::current_path(before);
        return made;
    }();
    return folder;
}

// The game's files are read relative to the current folder: each input runs in the game's, and
// the fuzzer's own paths stay good between inputs.
class InGameFolder {
public:
    explicit InGameFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InGameFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

struct LiveValues {
    std::vector<std::vector<std::int32_t>> sets;
    std::vector<std::string> strings;
    std::int32_t messageX;
    std::string heroName;
    std::size_t types;
    std::int32_t mapNumber;
    std::uint8_t afterLoad;

    static LiveValues Take()
    {
        GameCycle& cycle = CurrentGameCycle();
        return {cycle.variables.variableSets, cycle.variables.strings,
                cycle.mainInterpreter.messageX, cycle.hero.chipName,
                cycle.loaded.changeableDatabase.types.size(), cycle.gameSystem.mapNumber,
                cycle.gameSystem.afterLoad};
    }
    bool operator==(const LiveValues&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    const InGameFolder inGame(StartGame());
    if (size < 1) {
        return 0;
    }
    const bool raw = (data[0] & 1) != 0;
    const bool apply = (data[0] & 2) != 0;
    const std::vector<std::uint8_t> rest(data + 1, data + size);
    const std::uint8_t seeds[3] = {0x35, 0x9A, 0x17};
    const std::vector<std::uint8_t> file = raw ? rest : EncodeDataFileWithSeeds("", rest, 20, seeds);
    {
        std::ofstream out("Save/SaveData01.sav", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    GameCycle& cycle = CurrentGameCycle();
    cycle.gameSystem.afterLoad = 0;
    const LiveValues before = LiveValues::Take();
    SaveBuffer buffer;
    SaveManager saves(cycle.saveTarget, GetSystemDatabase(), GetUserDatabase(), buffer);
    bool loaded = false;
    try {
        loaded = saves.LoadGameFromSlot(1, apply, false, kNumberedSaveBase);
    } catch (const fuzz_support::ExitRequested&) {
        return 0;  // an altered file ends the game by design
    }
    if (!loaded) {
        if (!(LiveValues::Take() == before)) {
            __builtin_trap();  // a failed load changed the running game
        }
        return 0;
    }
    GameStateRecord* record = saves.KeptRecord(1, kNumberedSaveBase);
    if (record == nullptr || record->HasData() != 1) {
        __builtin_trap();
    }
    // What was read whole saves, and what that save holds reads and saves to the same bytes.
    SaveBuffer first;
    if (!BuildSaveFile(record->Parts(), Session().project.texts[0], 1, first)) {
        return 0;  // a state read whole may still be one the writer refuses (a text cut to fit)
    }
    std::vector<std::uint8_t> bytes = first.Written();
    SaveBuffer readBack;
    DataFileHeader header;
    GameStateRecord again(GetSystemDatabase(), GetUserDatabase());
    GameStateParts parts = again.Parts();
    if (OpenSaveBody(std::move(bytes), readBack, Session().project.texts[0], header) != SaveOpening::kOpened ||
        !RestoreGameState(parts, readBack, StateReading::kFill) || CloseSaveBody(readBack) != SaveClosing::kWhole) {
        __builtin_trap();
    }
    SaveBuffer second;
    if (!BuildSaveFile(again.Parts(), Session().project.texts[0], 1, second) || second.Written() != first.Written()) {
        __builtin_trap();
    }
    return 0;
}
