// The demo game's files.
#include "tools/lib/demo_game_writer.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/data/common_event.h"
#include "engine/data/interpreter/command_list.h"
#include "engine/data/game_database.h"
#include "engine/map/map_data.h"
#include "engine/map/tileset.h"
#include "platform/text/sjis_text.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/common_event_file_writer.h"
#include "tools/lib/database_writer.h"
#include "tools/lib/demo_game_pictures.h"
#include "tools/lib/demo_game_sounds.h"
#include "tools/lib/demo_game_doors.h"
#include "tools/lib/demo_game_hall.h"
#include "tools/lib/demo_game_hall_sounds.h"
#include "tools/lib/demo_game_points.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/map_file_maker.h"
#include "tools/lib/demo_game_images.h"
#include "tools/lib/tileset_file_writer.h"

namespace toolkit {
namespace {

constexpr const char* kArchiveKey = "~KMD3*9h";
constexpr const char* kMapFileName = "MapData\\Demo.mps";
constexpr const char* kFieldMapFileName = "MapData\\Field.mps";
constexpr const char* kFieldChipGraphic = kDemoChipGraphic;
constexpr const char* kFieldPondGraphic = kDemoPondGraphic;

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

GameDatabase SystemDatabase(const DemoGameOptions& options)
{
    GameDatabase db;
    db.types.resize(13);
    db.layouts.resize(13);
    // Type 0: the maps. Item 0 the file name, 1 the music (-2 none), 2 the background sound
    // (-2 none), 3 the loop setting.
    DatabaseTypeData& maps = db.types[0];
    maps.descriptors = {2000, 1000, 1001, 1002};
    maps.records.clear();
    for (const char* file : {kMapFileName, kFieldMapFileName, kDemoHallMapFile}) {
        DatabaseRecord map;
        map.strings = {file};
        map.numbers = {-2, -2, 0};
        maps.records.push_back(map);
    }
    // Type 7: the start place (map, x, y).
    if (options.startMap != -1) {
        db.types[7] = NumberType({{options.startMap, options.startX, options.startY}});
    } else {
        db.types[7] = NumberType({{kDemoStartMap, kDemoStartX, kDemoStartY}});
    }
    // Type 12: the text colours (red, green, blue).
    db.types[12] = NumberType({{255, 255, 255}, {255, 200, 120}, {120, 200, 255}});
    AddDemoBackdrops(db, options.stillSky);
    // Types 10 and 12: the windows' graphics and all fourteen text colours.
    AddDemoWindowTypes(db);
    return db;
}

using namespace demo_script;

// The party command's first integer: replace a member's sprite by the name given; the hero is
// the party's first member.
constexpr std::int32_t kReplaceSprite = 2;
constexpr std::int32_t kHeroMember = 1;

// The frame counter's saves: slot 1 is loaded once, before the first count of a run (the guard
// variable, set first, is 1 in every save), and with DemoGameOptions::timedSave saved every 600
// frames. Branches are jumps to labels named by a variable's value. A new hero has no sprite:
// before the load (which brings the saved one back) it is given its sheet, so it shows from the
// first frame.
std::vector<EventCommand> LoadOnceCommands()
{
    return {
        Command({code::kJumpToLabel}, {"load" + NormalCode(kDemoSaveGuardVariable)}),
        Command({code::kJumpToLabel}, {"count"}),
        Command({code::kLabel}, {"load0"}),
        SetNormal(kDemoSaveGuardVariable, 1),
        Command({code::kParty, kReplaceSprite, kHeroMember, 0}, {kDemoHeroSheet}),
        Command({code::kSaveLoad, kLoad, kDemoSaveSlot}),
        Command({code::kLabel}, {"count"}),
    };
}

std::vector<EventCommand> SaveEvery600Commands()
{
    return {
        CalculateNormal(kDemoSavePhaseVariable, Normal(kDemoFrameCounterVariable), 600, kRemainder),
        Command({code::kJumpToLabel}, {"save" + NormalCode(kDemoSavePhaseVariable)}),
        Command({code::kJumpToLabel}, {"saved"}),
        Command({code::kLabel}, {"save0"}),
        Command({code::kSaveLoad, kSave, kDemoSaveSlot}),
        Command({code::kLabel}, {"saved"}),
    };
}

// The party and map effects on the frame counter's phase (see kDemoEffectPhaseVariable); they
// run in the frame counter, not in an auto-run event of their own, which would hold the main
// interpreter.
std::vector<EventCommand> PartyAndMapEffectCommands()
{
    // The map effect's first integer: strength 3, speed 4, sideways (axis 0).
    constexpr std::int32_t kShake = 3 | (4 << 4) | (0 << 8);
    return {
        CalculateNormal(kDemoEffectPhaseVariable, Normal(kDemoFrameCounterVariable), 120, kRemainder),
        Command({code::kJumpToLabel}, {"fx" + NormalCode(kDemoEffectPhaseVariable)}),
        Command({code::kJumpToLabel}, {"fxdone"}),
        Command({code::kLabel}, {"fx60"}),
        Command({code::kParty, kReplaceSprite, kHeroMember, 0}, {kDemoHeroSheetB}),
        Command({code::kMapEffect, kShake, 30}),
        Command({code::kJumpToLabel}, {"fxdone"}),
        Command({code::kLabel}, {"fx0"}),
        Command({code::kParty, kReplaceSprite, kHeroMember, 0}, {kDemoHeroSheet}),
        Command({code::kLabel}, {"fxdone"}),
    };
}

// The download of `url` once, into "News\\" with its text in a string variable.
std::vector<EventCommand> DownloadOnceCommands(const std::string& url)
{
    return {
        Command({code::kJumpToLabel}, {"dl" + NormalCode(kDemoDownloadGuardVariable)}),
        Command({code::kJumpToLabel}, {"dldone"}),
        Command({code::kLabel}, {"dl0"}),
        SetNormal(kDemoDownloadGuardVariable, 1),
        Command({code::kDownload, 0, kDemoDownloadTextVariable}, {url, "News\\"}),
        Command({code::kLabel}, {"dldone"}),
    };
}

CommonEvent DemoCommonEvent(std::int32_t id, const char* name, std::uint8_t trigger, CommandList commands)
{
    CommonEvent event;
    event.id = id;
    event.name = name;
    event.trigger = trigger;
    commands.push_back(EventCommand{});
    event.commands = std::move(commands);
    return event;
}

// Two parallel events of the player's input: one waits for any keyboard key (key input, device
// 1, waiting), stores its code in variable 9 and counts it in 10; the other puts the hero's map
// cell into 7 and 8 every frame: its cell divided by 2, as the special value's items 0 and 1 give
// it.
void AddInputDemoEvents(CommonEventList& list, std::uint8_t parallel)
{
    constexpr std::int32_t kWaitAnyKeyboardKey = 0x80 | 0x100;
    const std::int32_t id = static_cast<std::int32_t>(list.size());
    list.push_back(DemoCommonEvent(id, "key input", parallel,
                                   {Command({code::kKeyInput, Normal(kDemoKeyCodeVariable), kWaitAnyKeyboardKey}),
                                    AddOneToNormal(kDemoKeyCountVariable)}));
    list.push_back(DemoCommonEvent(id + 1, "hero cell", parallel,
                                   {HeroValueToNormal(kDemoHeroXVariable, kMapCellX), HeroValueToNormal(kDemoHeroYVariable, kMapCellY)}));
}

// The map's common events: a parallel frame counter (parallel, not auto-run: an auto-run event
// would hold the main interpreter, stopping walks and the hero control) that also loads and
// saves, downloads, runs the party and map effects and shows the sky and the fog, a runner that
// is live while variable 2 is 1, one the greeter calls with an argument, and the two of the
// player's input.
CommonEventList CommonEvents(const DemoGameOptions& options)
{
    constexpr std::uint8_t kAlways = static_cast<std::uint8_t>(CommonEventStart::ParallelAlways);
    constexpr std::uint8_t kWhileEqual = static_cast<std::uint8_t>(CommonEventStart::ParallelWhileCondition) | 0x20;
    CommonEventList list;
    CommandList counter = LoadOnceCommands();
    if (!options.downloadUrl.empty()) {
        for (EventCommand& command : DownloadOnceCommands(options.downloadUrl)) {
            counter.push_back(std::move(command));
        }
    }
    counter.push_back(AddOneToNormal(kDemoFrameCounterVariable));
    counter.push_back(CalculateNormal(2, Normal(kDemoFrameCounterVariable), 120, kDivide));
    counter.push_back(CalculateNormal(2, Normal(2), 2, kRemainder));
    for (EventCommand& command : PartyAndMapEffectCommands()) {
        counter.push_back(std::move(command));
    }
    if (options.timedSave) {
        for (EventCommand& command : SaveEvery600Commands()) {
            counter.push_back(std::move(command));
        }
    }
    for (EventCommand& command : DemoBackdropCommands(!options.withoutOverlays)) {
        counter.push_back(std::move(command));
    }
    for (EventCommand& command : DemoWindowPlaceCommands()) {
        counter.push_back(std::move(command));
    }
    list.push_back(DemoCommonEvent(0, "frame counter", kAlways, std::move(counter)));
    CommonEvent whileOn = DemoCommonEvent(1, "while variable 2 is 1", kWhileEqual, {AddOneToNormal(4)});
    whileOn.conditionVariable = Normal(2);
    whileOn.conditionValue = 1;
    list.push_back(whileOn);
    // Variable 6 = common self variable 0 of this event + 100.
    constexpr std::int32_t kArgument = 1500000 + 2 * 10;
    constexpr std::uint8_t kCalledOnly = static_cast<std::uint8_t>(CommonEventStart::None);
    list.push_back(DemoCommonEvent(2, "called with an argument", kCalledOnly, {CalculateNormal(6, kArgument, 100, kAdd)}));
    AddInputDemoEvents(list, kAlways);
    return list;
}

MapData DemoMap()
{
    MapData map;  // 20 x 15, empty cells
    map.header.name = "demo";
    map.header.tilesetNumber = 0;
    return map;
}

// The field's tile set: plain chips (index n + 8) and the pond's autotile (index 1).
TilesetList FieldTilesets()
{
    TilesetList list(1);
    Tileset& field = list[0];
    field.name = "Field";
    field.graphicFiles = {kFieldChipGraphic, kFieldPondGraphic, "", "", "", "", "", ""};
    field.flags.assign(8 + kFieldChipCount, 0);
    field.tags.assign(8 + kFieldChipCount, 0);
    const auto chip = [](int n) { return static_cast<std::size_t>(n + 8); };
    for (int wall : {kFieldWallChip, kFieldPlatformChip, kFieldTrunkChip, kFieldLampOffChip, kFieldLampOnChip}) {
        field.flags[chip(wall)] = 0x0F;
    }
    field.flags[chip(kFieldTreeTopChip)] = 0x10;
    field.tags[chip(kFieldWallChip)] = 1;
    field.tags[chip(kFieldPlatformChip)] = 2;
    field.tags[1] = 3;  // the pond
    return list;
}

// The walker walks its own route: four steps right, a wait, four left, a wait, again and again,
// skipping a step it cannot make.
MapEventRecord Walker()
{
    EventPage page = Page(-1, kDemoWalkerSheet, kNoTrigger);
    page.route.setting0 = 1;
    page.route.setting3 = 0;
    page.route.setting5 = 3;
    const RouteCommand right{2, {}, ""};
    const RouteCommand left{1, {}, ""};
    const RouteCommand wait{47, {30}, ""};
    page.route.commands = {right, right, right, right, wait, left, left, left, left, wait};
    SetCommands(page, {});
    return Event(kDemoWalkerEvent, "walker", 20, 35, {page});
}

// The greeter stands on the start cell and runs once when the hero stands on it.
MapEventRecord Greeter()
{
    EventPage page = Page(-1, "", kBumpOrStand);
    MoveRoute jump;
    jump.setting5 = 0;
    jump.commands = {RouteCommand{21, {0, 0}, ""}};
    EventCommand moveWalker = Command({code::kMoveRoute, kDemoWalkerEvent});
    moveWalker.routes = {jump};
    // Common event 2, given one number: normal variable 1.
    constexpr std::int32_t kCommonEvent2 = 500000 + 2, kOneNumber = 0x01;
    SetCommands(page, {AddOneToNormal(1), Command({code::kCallEvent, kCommonEvent2, kOneNumber, Normal(1)}), moveWalker,
                       Command({code::kWaitForMoves}), SetNormal(5, 1), Command({code::kEraseEvent, -1, 0})});
    return Event(kDemoGreeterEvent, "greeter", kDemoStartX, kDemoStartY, {page});
}

// The greeting stands on the start cell too and runs after the greeter (tools/lib/demo_game_windows.h);
// once answered, its second page stands there silent for the rest of the game.
MapEventRecord Greeting()
{
    EventPage page = Page(-1, "", kBumpOrStand);
    SetCommands(page, DemoGreetingCommands());
    EventPage answered = Page(-1, "", kNoTrigger);
    OnlyWhileNormalIs(answered, kDemoGreetingAnsweredVariable, 1);
    SetCommands(answered, {});
    return Event(kDemoGreetingEvent, "greeting", kDemoStartX, kDemoStartY, {page, answered});
}

// The lamp shows chip 5, or chip 6 while variable 2 is 1.
MapEventRecord Lamp()
{
    EventPage off = Page(kFieldLampOffChip, "", kNoTrigger);
    EventPage on = Page(kFieldLampOnChip, "", kNoTrigger);
    OnlyWhileNormalIs(on, 2, 1);
    SetCommands(off, {});
    SetCommands(on, {});
    return Event(kDemoLampEvent, "lamp", 30, 35, {off, on});
}

// The start map: 60 x 40 cells, ground of wall chips on rows 36 to 39 with a pond in it, walls
// at both sides, a platform, a tree whose top is drawn above the characters, and three events.
MapData FieldMap(const DemoGameOptions& options)
{
    MapData map;
    map.header.name = "Field";
    map.header.tilesetNumber = 0;
    map.header.width = kFieldWidth;
    map.header.height = kFieldHeight;
    ResizeMapTiles(map, true, 0, 0);
    const std::int32_t wall = kFieldWallChip;
    FillTiles(map, 0, 0, kDemoStartY + 1, kFieldWidth - 1, kFieldHeight - 1, wall);
    FillTiles(map, 0, 0, 0, kDemoFieldDoorX - 1, kFieldHeight - 1, wall);
    FillTiles(map, 0, kFieldWidth - 1, 0, kFieldWidth - 1, kFieldHeight - 1, wall);
    FillTiles(map, 0, 22, 30, 28, 30, kFieldPlatformChip);
    FillTiles(map, 0, 33, 36, 38, 37, 2 * kEmptyTile);  // the pond: autotile 1
    FillTiles(map, 1, 40, 34, 40, 35, kFieldTrunkChip);
    FillTiles(map, 1, kDemoFieldDoorX, kDemoStartY, kDemoFieldDoorX, kDemoStartY, kFieldDoorChip);  // the door's foot
    FillTiles(map, 2, 39, 31, 41, 33, kFieldTreeTopChip);
    map.events = {Walker(), Greeter(), Lamp()};
    if (!options.withoutGreeting) {
        map.events.push_back(Greeting());
    }
    map.events.push_back(DemoFieldDoor());
    map.header.eventCount = static_cast<std::int32_t>(map.events.size());
    for (const MapEventRecord& record : map.events) {
        MarkEventIdInUse(map, record.id, true);
    }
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
    GameDatabase system = SystemDatabase(options);
    CommonEventList events = CommonEvents(options);
    std::vector<std::pair<std::string, std::string>> soundFiles;
    AddDemoSounds(system, kDemoStartMap, events, soundFiles);
    AddDemoHallSounds(system, kDemoHallMap, soundFiles);
    std::vector<std::pair<std::string, std::string>> pictureFiles;
    if (!options.withoutPictures) {
        AddDemoPictures(events, pictureFiles);
    }
    const GameDatabase empty;
    const std::string mapFile = Bytes(MakeMapFile(DemoMap()));
    const std::string fieldFile = Bytes(MakeMapFile(FieldMap(options)));
    const std::string hallFile = Bytes(MakeMapFile(DemoHallMap(!options.withoutPictures)));
    const std::string tilesets = Bytes(MakeTilesetFile(FieldTilesets()));
    const std::string commonEvents = Bytes(MakeCommonEventFile(events));
    if (mapFile.empty() || fieldFile.empty() || hallFile.empty() || tilesets.empty() || commonEvents.empty()) {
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
    if (!WriteFile(folder / "Kelvarin.ini", settings, error) || !WriteFile(data / "MapData" / "Demo.mps", mapFile, error) ||
        !WriteFile(data / "MapData" / "Field.mps", fieldFile, error) ||
        !WriteFile(data / "MapData" / "Hall.mps", hallFile, error)) {
        return false;
    }
    for (const auto& [name, bytes] : DemoPictures(options.stillSky)) {
        std::string path = name;
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        if (!WriteFile(data / path, Bytes(bytes), error)) {
            return false;
        }
    }
    for (const auto& [name, bytes] : soundFiles) {
        if (!WriteFile(data / name, bytes, error)) {
            return false;
        }
    }
    for (const auto& [name, bytes] : pictureFiles) {
        if (!WriteFile(data / name, bytes, error)) {
            return false;
        }
    }
    for (const auto& [name, bytes] : DemoPointPictures()) {
        std::string path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
        if (!WriteFile(data / path, Bytes(bytes), error)) {
            return false;
        }
    }
    for (const auto& [name, bytes] : DemoWindowPictures()) {
        std::string path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
        if (!WriteFile(data / path, Bytes(bytes), error)) {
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
