// The demo game's files.
#include "tools/lib/demo_game_writer.h"

#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/data/common_event.h"
#include "engine/data/game_database.h"
#include "engine/map/map_data.h"
#include "engine/map/tileset.h"
#include "platform/text/sjis_text.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/common_event_file_writer.h"
#include "tools/lib/database_writer.h"
#include "tools/lib/demo_game_sounds.h"
#include "tools/lib/map_file_maker.h"
#include "tools/lib/tileset_file_writer.h"

namespace toolkit {
namespace {

constexpr const char* kArchiveKey = "~KMD3*9h";
constexpr const char* kMapFileName = "MapData\\Demo.mps";

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

DatabaseTypeData NumberType(std::vector<std::vector<std::int32_t>> rows)
{
    DatabaseTypeData type;
    type.descriptors.clear();
    const std::size_t columns = rows.empty() ? 0 : rows[0].size();
    for (std::size_t i = 0; i < columns; ++i) {
        type.descriptors.push_back(1000 + static_cast<std::int32_t>(i));
    }
    type.records.clear();
    for (auto& row : rows) {
        DatabaseRecord record;
        record.numbers = std::move(row);
        record.strings.clear();
        type.records.push_back(std::move(record));
    }
    return type;
}

GameDatabase SystemDatabase()
{
    GameDatabase db;
    db.types.resize(13);
    db.layouts.resize(13);
    // Type 0: the maps. Item 0 the file name, 1 the music (-2 none), 2 the background sound
    // (-2 none), 3 the loop setting.
    DatabaseTypeData& maps = db.types[0];
    maps.descriptors = {2000, 1000, 1001, 1002};
    DatabaseRecord map;
    map.strings = {kMapFileName};
    map.numbers = {-2, -2, 0};
    maps.records = {map};
    // Type 7: the start place (map, x, y).
    db.types[7] = NumberType({{kDemoStartMap, kDemoStartX, kDemoStartY}});
    // Type 12: the text colours (red, green, blue).
    db.types[12] = NumberType({{255, 255, 255}, {255, 200, 120}, {120, 200, 255}});
    return db;
}

EventCommand Command(std::vector<std::int32_t> args, std::vector<std::string> strings = {})
{
    EventCommand command;
    command.args = std::move(args);
    command.strings = std::move(strings);
    return command;
}

// The frame counter's saves: slot 1 is loaded once, before the first count of a run (the guard
// variable, set first, is 1 in every save), and saved every 600 frames. Branches are jumps to
// labels named by a variable's value.
std::vector<EventCommand> LoadOnceCommands()
{
    const std::int32_t guard = 2000000 + kDemoSaveGuardVariable;
    return {
        Command({213}, {"load\\v[" + std::to_string(kDemoSaveGuardVariable) + "]"}),
        Command({213}, {"count"}),
        Command({212}, {"load0"}),
        Command({121, guard, 1, 0, 0x0C | (6 << 12)}),
        Command({220, 1, kDemoSaveSlot}),
        Command({212}, {"count"}),
    };
}

std::vector<EventCommand> SaveEvery600Commands()
{
    const std::int32_t counter = 2000000 + kDemoFrameCounterVariable;
    const std::int32_t phase = 2000000 + kDemoSavePhaseVariable;
    return {
        Command({121, phase, counter, 600, 0x08 | (4 << 12)}),
        Command({213}, {"save\\v[" + std::to_string(kDemoSavePhaseVariable) + "]"}),
        Command({213}, {"saved"}),
        Command({212}, {"save0"}),
        Command({220, 0, kDemoSaveSlot}),
        Command({212}, {"saved"}),
    };
}

// The party and map effects on the frame counter's phase (see kDemoEffectPhaseVariable); they
// run in the frame counter, not in an auto-run event of their own, which would hold the main
// interpreter.
std::vector<EventCommand> PartyAndMapEffectCommands()
{
    const std::int32_t counter = 2000000 + kDemoFrameCounterVariable;
    const std::int32_t phase = 2000000 + kDemoEffectPhaseVariable;
    const std::int32_t replace = 2;
    const std::int32_t scroll = 0 | (3 << 4);  // by a distance, speed 3, no wait
    return {
        Command({121, phase, counter, 120, 0x08 | (4 << 12)}),
        Command({213}, {"fx\\v[" + std::to_string(kDemoEffectPhaseVariable) + "]"}),
        Command({213}, {"fxdone"}),
        Command({212}, {"fx60"}),
        Command({270, replace, 1, 0}, {"demo_hero_b.png"}),
        Command({280, 3 | (4 << 4) | (0 << 8), 30}),
        Command({281, scroll, kDemoScrollCells, 0}),
        Command({213}, {"fxdone"}),
        Command({212}, {"fx0"}),
        Command({270, replace, 1, 0}, {"demo_hero_a.png"}),
        Command({281, scroll, -kDemoScrollCells, 0}),
        Command({212}, {"fxdone"}),
    };
}

// The download of `url` once, into "News\\" with its text in a string variable.
std::vector<EventCommand> DownloadOnceCommands(const std::string& url)
{
    const std::int32_t guard = 2000000 + kDemoDownloadGuardVariable;
    return {
        Command({213}, {"dl\\v[" + std::to_string(kDemoDownloadGuardVariable) + "]"}),
        Command({213}, {"dldone"}),
        Command({212}, {"dl0"}),
        Command({121, guard, 1, 0, 0x0C | (6 << 12)}),
        Command({260, 0, kDemoDownloadTextVariable}, {url, "News\\"}),
        Command({212}, {"dldone"}),
    };
}

CommonEventList CommonEvents(const DemoGameOptions& options)
{
    CommonEventList list;
    CommonEvent counter;
    counter.id = 0;
    counter.name = "frame counter";
    // Auto-run while normal variable 0 >= 0, which always holds.
    counter.trigger = static_cast<std::uint8_t>(CommonEventStart::AutoRun) | 0x10;
    counter.conditionVariable = 2000000 + kDemoFrameCounterVariable;
    counter.conditionValue = 0;
    EventCommand add;  // normal variable 0 += 1
    add.args = {121, 2000000 + kDemoFrameCounterVariable, 2000000 + kDemoFrameCounterVariable, 1, 0x08};
    EventCommand wait;  // wait one frame
    wait.args = {180, 1};
    counter.commands = LoadOnceCommands();
    if (!options.downloadUrl.empty()) {
        for (EventCommand& command : DownloadOnceCommands(options.downloadUrl)) {
            counter.commands.push_back(std::move(command));
        }
    }
    counter.commands.push_back(add);
    for (EventCommand& command : PartyAndMapEffectCommands()) {
        counter.commands.push_back(std::move(command));
    }
    for (EventCommand& command : SaveEvery600Commands()) {
        counter.commands.push_back(std::move(command));
    }
    counter.commands.push_back(wait);
    counter.commands.push_back(EventCommand{});
    list.push_back(counter);
    return list;
}

MapData DemoMap()
{
    MapData map;  // 20 x 15, empty cells
    map.header.name = "demo";
    map.header.tilesetNumber = 0;
    return map;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (code || !WriteFileReplacing(path, bytes)) {
        if (error != nullptr) {
            *error = "cannot write " + path.string();
        }
        return false;
    }
    return true;
}

}  // namespace

bool WriteDemoGame(const std::filesystem::path& folder, const DemoGameOptions& options, std::string* error)
{
    const std::filesystem::path data = folder / "Kelvarin";
    const std::filesystem::path basic = data / "BasicData";
    GameDatabase system = SystemDatabase();
    CommonEventList events = CommonEvents(options);
    std::vector<std::pair<std::string, std::string>> soundFiles;
    AddDemoSounds(system, kDemoStartMap, events, soundFiles);
    const GameDatabase empty;
    const std::string mapFile = Bytes(MakeMapFile(DemoMap()));
    const std::string tilesets = Bytes(MakeTilesetFile(ConstructTilesetList()));
    const std::string commonEvents = Bytes(MakeCommonEventFile(events));
    if (mapFile.empty() || tilesets.empty() || commonEvents.empty()) {
        if (error != nullptr) {
            *error = "a demo file could not be made";
        }
        return false;
    }
    const std::string settings = "Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0";
    const std::pair<const char*, std::string> basicFiles[] = {
        {"SysDataBase.dat", Bytes(MakeDatabaseFile(system))},
        {"DataBase.dat", Bytes(MakeDatabaseFile(empty))},
        {"CDataBase.dat", Bytes(MakeDatabaseFile(empty))},
        {"CommonEvent.dat", commonEvents},
        {"TileSetData.dat", tilesets},
    };
    if (!WriteFile(folder / "Kelvarin.ini", settings, error) || !WriteFile(data / "MapData" / "Demo.mps", mapFile, error)) {
        return false;
    }
    for (const auto& [name, bytes] : soundFiles) {
        if (!WriteFile(data / name, bytes, error)) {
            return false;
        }
    }
    std::error_code code;
    std::filesystem::remove_all(basic, code);
    std::filesystem::remove(data / "BasicData.data", code);
    if (!options.archive) {
        for (const auto& [name, bytes] : basicFiles) {
            if (!WriteFile(basic / name, bytes, error)) {
                return false;
            }
        }
        return true;
    }
    ArchiveSourceFolder root;
    for (const auto& [name, bytes] : basicFiles) {
        root.Add(name, bytes);
    }
    ArchiveWriteOptions archiveOptions;
    archiveOptions.keyText = kArchiveKey;
    archiveOptions.threads = 1;
    const std::optional<std::string> image = BuildArchiveImage(root, archiveOptions);
    if (!image) {
        if (error != nullptr) {
            *error = "the archive could not be made";
        }
        return false;
    }
    return WriteFile(data / "BasicData.data", *image, error);
}

}  // namespace toolkit
