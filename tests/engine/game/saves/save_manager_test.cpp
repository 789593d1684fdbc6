// The save manager on a live game: what a save writes, what a load installs, and that every
// failure leaves the running game and the files as they were.
#include "engine/game/saves/save_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/characters/character_placement.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_control.h"
#include "engine/data/data_file.h"
#include "engine/data/random_next.h"
#include "engine/game/drawing/background_and_fog.h"
#include "engine/game/drawing/map_drawing.h"
#include "tests/engine/game/saves/save_fixture.h"
#include "tests/engine/support/draw_call_recorder.h"
#include "tests/support/file_bytes.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/save_file_writer.h"

namespace {

using namespace testing_support;

// One map character as the character layout stores a default one; a new game's followers pass
// through everything.
void DefaultCharacter(toolkit::ByteWriter& w, std::uint8_t passThrough = 0)
{
    w.I32(-2).I32(0).I32(0).I32(0).U8(0).I32(-1).U16(1).U8(0).U16(255).U16(0).U16(2).U16(1).U8(0).U8(passThrough);
    for (int route = 0; route < 2; ++route) {
        w.U8(3).U8(3).U8(0).U8(0).U8(11).U8(3).I32(0);
    }
    w.U16(0).U16(4).U16(6).U16(2).U16(0).U16(0).U8(0).U8(0).U8(0).U32(0);
}

// The game state of a new game as the segments' layouts give it, with no map entered.
std::vector<std::uint8_t> NewGameState(std::uint32_t randomState)
{
    toolkit::ByteWriter w;
    // The current map: number, scroll, eight graphic names, flags, events, extra values.
    w.I32(-1).I32(0).I32(0);
    for (int i = 0; i < 8; ++i) w.String32("");
    w.U32(0).U32(0).U32(0);
    // The main interpreter's 187 bytes.
    const std::size_t interpreterStart = w.Size();
    w.U8(0).U8(0).I32(0).I32(0).I32(-1).I32(-1).U32(0x3F800000).I32(0).I32(0);
    w.I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(0);
    for (int i = 0; i < 9; ++i) w.I16(0);
    w.I16(-1).I16(-1).I16(0).I16(0).I16(0).I16(-1).I16(-1).I32(12);
    w.I32(-1).I32(0).I32(0).I32(-1).I32(0).I32(0).I32(0).I32(255).U8(0).I16(0).I32(16).I32(5);
    w.U16(160).U16(68).U16(75).U16(200).I32(120).I32(1000000).I32(1).U8(1).U8(50);
    w.I32(0).I32(0).I32(0).I32(0).I32(5).I32(0);
    EXPECT_EQ(w.Size() - interpreterStart, 187u);
    // The variables: the generator's state and five empty lists.
    w.U32(randomState).I32(0).I32(0).I32(0).I32(0).I32(0);
    // The hero, five followers, the trail.
    DefaultCharacter(w);
    w.U32(5);
    for (int i = 0; i < 5; ++i) DefaultCharacter(w, 1);
    w.U8(0).U8(0).U32(0);
    // No pictures.
    w.I16(0);
    // The changeable database: one type of one string item and one empty record.
    w.U8('o').U32(1).I32(-1).I32(1).I32(2000).I32(1).U32(1).U8(0);
    // An empty replay section.
    w.U8(0);
    return w.Take();
}

class SaveManagerTest : public SaveTest {};

TEST_F(SaveManagerTest, NewGameSavedAtTimeZeroIsTheLayoutsBytes)
{
    StartGameSession();  // a new game, no map entered
    GameCycle& cycle = CurrentGameCycle();
    ConstructHero(cycle.hero, cycle.currentMap.links.settings, cycle.mainInterpreter.shadowValue);
    RandomNext(kRandomSet, 0x0BADF00D);
    SaveBuffer buffer;
    ASSERT_TRUE(BuildSaveFile(CurrentGameCycle().saveTarget.LiveParts(), toolkit::SaveGameName(), 0, buffer));
    const std::vector<std::uint8_t>& file = buffer.Written();
    EXPECT_EQ(file[0], 2);
    EXPECT_EQ(file[3], 226);
    EXPECT_EQ(file[9], 47);
    toolkit::SaveBodyParts parts;
    parts.state = NewGameState(0x0BADF00D);
    EXPECT_EQ(file, EncodeDataFile("", toolkit::MakeSaveBody(parts), 20, 0));
}

// A rewrite into a slot without a save writes a new game: the same bytes a new game's save holds
// (the value written is one a new game already has).
TEST_F(SaveManagerTest, RewriteOfAMissingSlotWritesANewGamesState)
{
    RandomNext(kRandomSet, 0x0BADF00D);
    Saves().RewriteSaveSlotNumber(3, 9000000, 0, "");
    std::vector<std::uint8_t> file = ReadBytes(FileOf(3));
    DataFileHeader header;
    ASSERT_TRUE(UnscrambleDataFile(file, 20, header));
    toolkit::SaveBodyParts parts;
    parts.state = NewGameState(0x0BADF00D);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 20, file.end()), toolkit::MakeSaveBody(parts));
}

// Every value of every segment the stand-ins and the landed parts hold.
void FillLiveGame()
{
    GameCycle& cycle = CurrentGameCycle();
    VariableStore& variables = cycle.variables;
    variables.SetVariable(2000000, 7);
    variables.SetVariable(2000500, -3);
    variables.SetVariable(2100009, 12);
    variables.SetStringVariable(3000002, "\x83\x5C\x83\x74\x83\x67 text");
    cycle.variables.commonSelfNumbers = {{1, 2, 3, 4, 5}, {}};
    cycle.variables.commonSelfStrings = {{"a", "", "c"}};
    cycle.variables.mapEventSelf = {{}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    MainInterpreter& m = cycle.mainInterpreter;
    m.messageX = 33;
    m.toneR = -5;
    m.flashTotal = 20;
    m.dragSensitivity = 77;
    m.allowMovement = 1;
    m.currentBgmId = 4;
    Hero& hero = cycle.hero;
    hero.cellX = 14;
    hero.cellY = 9;
    hero.chipName = "hero.png";
    hero.direction = 6;
    hero.route.commands.resize(2);
    hero.route.commands[0].code = 5;
    hero.route.commands[1].args = {1, 2};
    hero.route.commands[1].bytes = "t";
    hero.savedList = {9, 8};
    hero.followers.resize(2);
    hero.followers[1].chipName = "f";
    hero.trailList = {2, 4, 6};
    hero.trailPaused = 1;
    cycle.currentMap.scrollX = 640;
    cycle.currentMap.scrollY = -64;
    cycle.currentMap.chipGraphic = "chips.png";
    cycle.currentMap.autotileGraphics[3] = "water.png";
    cycle.currentMap.flags = {0, 15, 3, 0xFF};
    cycle.currentMap.extraValues = {1, -1};
    GameDatabase& db = cycle.loaded.changeableDatabase;
    db.types.resize(3);
    db.types[2].descriptors = {1000, 2000, 1001};
    db.types[2].records.resize(2);
    db.types[2].records[1].numbers = {5, 6};
    db.types[2].records[1].strings = {"name"};
    db.types[2].leadingValue = -7;
}

TEST_F(SaveManagerTest, SavedGameReadsBackIntoARecordAndSavesTheSameBytes)
{
    FillLiveGame();
    RandomNext(kRandomSet, 99);
    SaveBuffer first;
    ASSERT_TRUE(BuildSaveFile(CurrentGameCycle().saveTarget.LiveParts(), toolkit::SaveGameName(), 5, first));
    WriteBytes(FileOf(4), first.Written());
    ASSERT_TRUE(Saves().LoadGameFromSlot(4, false, false, kNumberedSaveBase));
    GameStateRecord* record = Saves().KeptRecord(4, kNumberedSaveBase);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->HasData(), 1);
    EXPECT_EQ(record->hero.chipName, "hero.png");
    EXPECT_EQ(record->variables.GetVariable(2000000, &record->database), 7);
    SaveBuffer second;
    ASSERT_TRUE(BuildSaveFile(record->Parts(), toolkit::SaveGameName(), 5, second));
    EXPECT_EQ(second.Written(), first.Written());
    // The fill did not touch the generator.
    EXPECT_EQ(RandomNext(kRandomPeek), 99u);
}

// A copy of a record is a game state of its own: its variables write into its own interpreter
// and changeable database.
TEST_F(SaveManagerTest, ACopiedRecordLinksItsVariablesToItsOwnParts)
{
    GameStateRecord original(GetSystemDatabase(), GetUserDatabase());
    original.variables.SetVariable(2000000, 5);
    original.variables.SetVariable(9000001, 11);
    GameStateRecord copy = original;
    copy.variables.SetVariable(9000001, 22);
    copy.variables.SetStringVariable(1100000000, "copy's");
    EXPECT_EQ(original.interpreter.messageX, 11);
    EXPECT_EQ(copy.interpreter.messageX, 22);
    EXPECT_EQ(copy.variables.GetVariable(2000000), 5);
    EXPECT_EQ(GetDatabaseString(copy.database, 0, 0, 0), "copy's");
    EXPECT_EQ(GetDatabaseString(original.database, 0, 0, 0), "");
    GameStateRecord assigned(GetSystemDatabase(), GetUserDatabase());
    assigned = copy;
    assigned.variables.SetVariable(9000001, 44);
    EXPECT_EQ(assigned.interpreter.messageX, 44);
    EXPECT_EQ(copy.interpreter.messageX, 22);
    EXPECT_EQ(GetMainInterpreter().messageX, -1);
}

TEST_F(SaveManagerTest, SlotsGoToTheirFilesAndSlotZeroLeavesNoSavFile)
{
    ASSERT_TRUE(Saves().SaveGameToSlot(3, true, kNumberedSaveBase));
    EXPECT_TRUE(std::filesystem::exists(FileOf(3)));
    ASSERT_TRUE(Saves().SaveGameToSlot(0, true, "Save\\System"));
    EXPECT_TRUE(std::filesystem::exists(FileOf(0, "Save\\System")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "Save")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SaveData03.sav", "System"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveManagerTest, AppliedLoadInstallsTheSavedGame)
{
    FillLiveGame();
    GetVariableStore().SetVariable(2000000, 7);
    ASSERT_TRUE(Saves().SaveGameToSlot(2, true, kNumberedSaveBase));
    GameCycle& cycle = CurrentGameCycle();
    cycle.variables.SetVariable(2000000, 99);
    cycle.variables.strings.clear();
    cycle.mainInterpreter.messageX = -1;
    cycle.hero.chipName.clear();
    cycle.loaded.changeableDatabase = GameDatabase{};
    ASSERT_TRUE(Saves().LoadGameFromSlot(2, true, false, kNumberedSaveBase));
    EXPECT_EQ(cycle.variables.GetVariable(2000000), 7);
    EXPECT_EQ(cycle.variables.GetStringVariable(3000002), "\x83\x5C\x83\x74\x83\x67 text");
    EXPECT_EQ(cycle.mainInterpreter.messageX, 33);
    EXPECT_EQ(cycle.hero.chipName, "hero.png");
    EXPECT_EQ(cycle.loaded.changeableDatabase.types.size(), 3u);
    EXPECT_EQ(cycle.currentMap.scrollX, 640);
    EXPECT_EQ(cycle.currentMap.flags, (std::vector<std::uint8_t>{0, 15, 3, 0xFF}));
    EXPECT_EQ(cycle.gameSystem.mapNumber, 0);
    EXPECT_EQ(cycle.variables.GetVariable(9000024), 1);
    EXPECT_EQ(cycle.variables.GetVariable(9000025), 2);
    EXPECT_EQ(cycle.gameSystem.afterLoad, 1);
    EXPECT_EQ(cycle.gameSystem.pageRefresh, 1);
    // The slot's record holds the same game.
    EXPECT_TRUE(Saves().IsLoaded(2, kNumberedSaveBase));
    EXPECT_EQ(Saves().ReadSaveSlotNumber(2, 2000000, ""), 7);
    EXPECT_TRUE(Boxes().empty());
}

// A load gives back the hero a new game makes, on its saved cell: the player, under the project's
// settings, its followers passing through the map, the shadow the loaded game sets. The save
// keeps the cell alone: loaded on the cell's top, the hero falls under the free motion and comes
// to rest on the ground it stood on when saved (the hall's walking row).
TEST_F(SaveManagerTest, AppliedLoadGivesBackThePlayersHeroWhichFallsToTheGroundItStoodOn)
{
    GameCycle& cycle = CurrentGameCycle();
    CurrentMap& map = cycle.currentMap;
    Hero& hero = cycle.hero;
    EnterMap(map, toolkit::kDemoHallMap);
    cycle.mainInterpreter.shadowValue = 2;
    ConstructHero(hero, map.links.settings, cycle.mainInterpreter.shadowValue);
    PlaceHero(map, hero, toolkit::kDemoHallArrivalX, toolkit::kDemoHallWalkRow);
    HeroControlInput input;
    HeroControlMemory memory;
    const auto settle = [&] {
        for (int frame = 0; frame < 120; ++frame) {
            UpdateHeroControl(map, hero, input, memory);
        }
    };
    settle();
    ASSERT_EQ(map.links.mapWords.landed, 1);
    const Hero made = hero;
    ASSERT_TRUE(Saves().SaveGameToSlot(1, true, kNumberedSaveBase));
    ASSERT_TRUE(Saves().LoadGameFromSlot(1, true, false, kNumberedSaveBase));

    EXPECT_EQ(hero.isPlayer, 1);
    EXPECT_EQ(hero.slideOnDiagonal, made.slideOnDiagonal);
    EXPECT_EQ(hero.tall, made.tall);
    EXPECT_EQ(hero.stepLength, made.stepLength);
    EXPECT_EQ(hero.eightDirGraphics, made.eightDirGraphics);
    EXPECT_EQ(hero.patternBase, made.patternBase);
    EXPECT_EQ(hero.pageOptions, (std::vector<std::uint8_t>{2}));
    ASSERT_EQ(hero.followers.size(), made.followers.size());
    for (const MapCharacter& follower : hero.followers) {
        EXPECT_EQ(follower.ignoresMap, 1);
        EXPECT_EQ(follower.passThrough, 1);
    }
    const std::int32_t top = CellToPrecise(map, made.cellY);
    EXPECT_EQ(hero.cellX, made.cellX);
    EXPECT_EQ(hero.cellY, made.cellY);
    EXPECT_EQ(hero.preciseY, top);
    EXPECT_EQ(hero.velocityY, 0);

    settle();
    EXPECT_EQ(map.links.mapWords.landed, 1);
    EXPECT_EQ(hero.cellY, made.cellY);
    EXPECT_LE(std::abs(hero.preciseY - made.preciseY), 64)
        << "the loaded hero rests at y " << hero.preciseY << ", saved on the ground at " << made.preciseY;
    EXPECT_LE(std::abs(hero.velocityY), 1);
}

// The sky "Picture\\Sky.bmp" (the demo's background 0) in the cache as a made-up 64 x 32 image,
// so that the view draws it without the library.
void CacheSky(GraphicCache& cache)
{
    cache.index["Picture\\Sky.bmp"] = static_cast<std::int32_t>(cache.handles.size());
    cache.handles.push_back({0x08001000});
    cache.columns.push_back(1);
    cache.rows.push_back(1);
    cache.widths.push_back(64);
    cache.heights.push_back(32);
}

// A load on the map being played leaves the sky where it was, at the speed a script gave it and
// the save kept: the frame after the load empties the cache and makes the map view anew.
TEST_F(SaveManagerTest, AppliedLoadLeavesTheSkyGoingOnAtTheSpeedAScriptGaveIt)
{
    GameCycle& cycle = CurrentGameCycle();
    DrawCallRecorder recorder;
    const MapDrawLinks links{cycle.currentMap,   cycle.hero,        cycle.mainInterpreter, cycle.loaded.systemDatabase,
                             cycle.graphicCache, recorder.Calls(), cycle.gameSystem,      {},
                             1};
    constexpr std::int32_t kSkyId = 9000066;  // system variables 66 and 67
    constexpr std::int32_t kSkySpeedX = 9000067;
    VariableStore& variables = cycle.variables;
    CacheSky(cycle.graphicCache);
    variables.SetVariable(kSkyId, 0);
    std::unique_ptr<MapDrawing> view;
    RebuildSprites(view, links);
    DrawBackground(view->background, links);
    ASSERT_GE(view->background.group, 0);
    const std::int32_t databaseSpeed = variables.GetVariable(kSkySpeedX);
    ASSERT_NE(databaseSpeed, 40);
    variables.SetVariable(kSkySpeedX, 40);  // a script's
    for (int frame = 0; frame < 3; ++frame) DrawBackground(view->background, links);
    ASSERT_TRUE(Saves().SaveGameToSlot(2, true, kNumberedSaveBase));
    variables.SetVariable(kSkySpeedX, 3);
    const std::int32_t phase = view->background.phaseX;
    ASSERT_EQ(phase, databaseSpeed + 3 * 40);

    ASSERT_TRUE(Saves().LoadGameFromSlot(2, true, false, kNumberedSaveBase));
    ASSERT_EQ(variables.GetVariable(kSkySpeedX), 40) << "the save kept the script's speed";
    FreeGraphicCache(cycle.graphicCache);
    CacheSky(cycle.graphicCache);
    RebuildSprites(view, links);
    DrawBackground(view->background, links);
    EXPECT_EQ(variables.GetVariable(kSkySpeedX), 40);
    EXPECT_EQ(view->background.phaseX, phase + 40);
    EXPECT_TRUE(Boxes().empty());
}

// What a failed load must leave: the live game as it was.
struct LiveSnapshot {
    std::int32_t variable0;
    std::int32_t messageX;
    std::string heroName;
    std::uint8_t afterLoad;
    std::int32_t mapNumber;
    GraphicHandle screenGraphic;

    static LiveSnapshot Take()
    {
        GameCycle& cycle = CurrentGameCycle();
        return {cycle.variables.GetVariable(2000000), cycle.mainInterpreter.messageX, cycle.hero.chipName,
                cycle.gameSystem.afterLoad, cycle.gameSystem.mapNumber, cycle.gameSystem.snapshotGraphic};
    }
    bool operator==(const LiveSnapshot&) const = default;
};

TEST_F(SaveManagerTest, EveryFailedLoadLeavesTheLiveGameAsItWas)
{
    ASSERT_TRUE(Saves().SaveGameToSlot(1, true, kNumberedSaveBase));
    const std::vector<std::uint8_t> good = ReadBytes(FileOf(1));
    toolkit::SaveBodyParts otherGame;
    otherGame.gameName = "other";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool exists = true;
    };
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> trailing = good;
    trailing.insert(trailing.end(), 300, 0);  // unscrambled junk: more than 200 bytes left
    std::vector<std::uint8_t> tiny(good.begin(), good.begin() + 20);
    const Case cases[] = {
        {"missing", {}, false},
        {"another game", toolkit::MakeSaveFile(otherGame)},
        {"cut in half", cut},
        {"trailing bytes", trailing},
        {"header only", tiny},
        {"too large", std::vector<std::uint8_t>(static_cast<std::size_t>(kLargestSaveFile) + 1, 0x19)},
    };
    GetVariableStore().SetVariable(2000000, 41);
    GetMainInterpreter().messageX = 9;
    GetHero().chipName = "live";
    // A load that went ahead would drop every graphic and forget this handle.
    GetGameSystem().snapshotGraphic = 4242;
    const LiveSnapshot before = LiveSnapshot::Take();
    for (const Case& c : cases) {
        std::filesystem::remove(FileOf(6));
        if (c.exists) {
            WriteBytes(FileOf(6), c.bytes);
        }
        EXPECT_FALSE(Saves().LoadGameFromSlot(6, true, false, kNumberedSaveBase)) << c.what;
        EXPECT_TRUE(LiveSnapshot::Take() == before) << c.what;
    }
}

TEST_F(SaveManagerTest, DamagedSlotIsMarkedAndNotReadAgain)
{
    ASSERT_TRUE(Saves().SaveGameToSlot(3, true, kNumberedSaveBase));
    std::vector<std::uint8_t> bytes = ReadBytes(FileOf(3));
    bytes.insert(bytes.end(), 201, 0);
    WriteBytes(FileOf(3), bytes);
    EXPECT_FALSE(Saves().LoadGameFromSlot(3, false, false, kNumberedSaveBase));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"セーブデータ03が破損しています 0秒"});
    EXPECT_TRUE(Saves().IsBad(3, kNumberedSaveBase));
    // Not read again: filling answers at once, installing fails, a read gives 0.
    EXPECT_TRUE(Saves().LoadGameFromSlot(3, false, false, kNumberedSaveBase));
    EXPECT_FALSE(Saves().LoadGameFromSlot(3, true, false, kNumberedSaveBase));
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 9000012, ""), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(GetGameSystem().afterLoad, 0);

    // Up to 200 bytes behind the last segment pass.
    bytes.resize(bytes.size() - 2);
    WriteBytes(FileOf(4), bytes);
    EXPECT_TRUE(Saves().LoadGameFromSlot(4, false, false, kNumberedSaveBase));
    EXPECT_TRUE(Saves().IsLoaded(4, kNumberedSaveBase));
}

// A save from a version of the game with more maps is whole: its values read and rewrite, and
// only installing it fails, plainly, leaving the running game and the slot as they were.
TEST_F(SaveManagerTest, ASaveOnAMapTheGameLacksReadsAndRewritesButIsNotInstalled)
{
    EnterMap(GetCurrentMap(), 7);
    GetVariableStore().SetVariable(2000000, 31);
    ASSERT_TRUE(Saves().SaveGameToSlot(3, true, kNumberedSaveBase));
    DatabaseTypeData& maps = GetSystemDatabase().types[0];
    const DatabaseTypeData allMaps = maps;
    maps.records.resize(5);  // this version has maps 0 to 4
    EnterMap(GetCurrentMap(), 0);
    GetVariableStore().SetVariable(2000000, 1);
    const LiveSnapshot before = LiveSnapshot::Take();

    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 2000000, ""), 31);
    EXPECT_FALSE(Saves().LoadGameFromSlot(3, true, false, kNumberedSaveBase));
    EXPECT_TRUE(LiveSnapshot::Take() == before);
    Saves().RewriteSaveSlotNumber(3, 2000001, 5, "");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 2000000, ""), 31);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 2000001, ""), 5);
    EXPECT_EQ(MapNumber(Saves().KeptRecord(3, "")->Map()), 7);
    EXPECT_FALSE(Saves().IsBad(3, kNumberedSaveBase));
    EXPECT_TRUE(Boxes().empty());

    // The version with the map installs it.
    maps = allMaps;
    ASSERT_TRUE(Saves().LoadGameFromSlot(3, true, false, kNumberedSaveBase));
    EXPECT_EQ(MapNumber(GetCurrentMap()), 7);
    EXPECT_EQ(GetVariableStore().GetVariable(2000001), 5);
}

TEST_F(SaveManagerTest, AnotherGamesSaveIsRefusedWithBothLinesAndNotMarked)
{
    toolkit::SaveBodyParts parts;
    parts.gameName = system_services::SjisText("別のゲーム");
    WriteBytes(FileOf(5), toolkit::MakeSaveFile(parts));
    EXPECT_FALSE(Saves().LoadGameFromSlot(5, true, false, kNumberedSaveBase));
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "新規ゲーム名 セーブエラー\n異なるゲーム「別のゲーム」のセーブデータをロードしようとしました"});
    EXPECT_FALSE(Saves().IsBad(5, kNumberedSaveBase));
}

TEST_F(SaveManagerTest, AlteredSaveEndsTheProgramEvenForAValueRead)
{
    ASSERT_TRUE(Saves().SaveGameToSlot(7, true, kNumberedSaveBase));
    std::vector<std::uint8_t> bytes = ReadBytes(FileOf(7));
    bytes[43] ^= 0x01;  // a byte of the map's scroll: the file still parses
    WriteBytes(FileOf(7), bytes);
    ExitTrap trap;
    try {
        Saves().ReadSaveSlotNumber(7, 2000000, "");
        FAIL() << "went on";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("ファイル ", 0), 0u);
    EXPECT_NE(Boxes()[0].find("SaveData07.sav が改竄されたか、破損している可能性があります。\nロードを中止します。"),
              std::string::npos);
}

TEST_F(SaveManagerTest, SavingDuringAReplayWritesNothing)
{
    Session().saveRun.replay.playing = 1;
    EXPECT_TRUE(Saves().SaveGameToSlot(3, true, kNumberedSaveBase));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Save"));
}

TEST_F(SaveManagerTest, RefusedSlotsAndNamesTouchNothing)
{
    const std::filesystem::path outside = folder.Path().parent_path() / "x";
    ASSERT_FALSE(std::filesystem::exists(outside));
    const std::vector<std::filesystem::path> before = [&] {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
            entries.push_back(entry.path());
        }
        return entries;
    }();
    for (const char* name : {"", "C:\\x", "\\x", "a/../../x", "..\\x"}) {
        EXPECT_FALSE(Saves().SaveGameToSlot(0, true, name)) << name;
        EXPECT_FALSE(Saves().LoadGameFromSlot(0, true, false, name)) << name;
        EXPECT_FALSE(Saves().LoadGameFromSlot(0, false, false, name)) << name;
        EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000000, name), 0) << name;
        EXPECT_EQ(Saves().ReadSaveSlotString(0, 3000000, 0, name), "") << name;
        Saves().RewriteSaveSlotNumber(0, 2000000, 5, name);
        Saves().RewriteSaveSlotString(0, 3000000, "s", name);
    }
    for (std::int32_t slot : {-1, 1000, 5000}) {
        EXPECT_FALSE(Saves().SaveGameToSlot(slot, true, kNumberedSaveBase)) << slot;
        EXPECT_FALSE(Saves().LoadGameFromSlot(slot, true, false, kNumberedSaveBase)) << slot;
        EXPECT_EQ(Saves().ReadSaveSlotNumber(slot, 2000000, ""), 0) << slot;
        Saves().RewriteSaveSlotNumber(slot, 2000000, 5, "");
        EXPECT_EQ(Saves().KeptRecord(slot, ""), nullptr);
    }
    EXPECT_EQ(Saves().ReadSaveSlotString(-1, 3000000, 0, ""),
              system_services::SjisText("ERROR -1番目以下のデータを読みに行っています"));
    EXPECT_EQ(Saves().ReadSaveSlotString(1000, 3000000, 0, ""), "");
    std::vector<std::filesystem::path> after;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        after.push_back(entry.path());
    }
    EXPECT_EQ(after, before);
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveManagerTest, KeepsAtMostThirtyTwoRecords)
{
    ASSERT_TRUE(Saves().SaveGameToSlot(1, true, kNumberedSaveBase));
    for (std::int32_t slot = 2; slot <= 40; ++slot) {
        std::filesystem::copy_file(FileOf(1), FileOf(slot));
    }
    for (std::int32_t slot = 1; slot <= 40; ++slot) {
        EXPECT_EQ(Saves().ReadSaveSlotNumber(slot, 9000025, ""), 0);
    }
    EXPECT_EQ(Saves().KeptRecord(1, ""), nullptr);
    EXPECT_FALSE(Saves().IsLoaded(8, ""));
    EXPECT_TRUE(Saves().IsLoaded(9, ""));
    EXPECT_TRUE(Saves().IsLoaded(40, ""));
}

}  // namespace
