// A save slot's game-state record as a value: a reset gives back a fresh record, a copy and an
// assignment carry every part, and each record's variables and map reach only its own parts.
#include "engine/game/saves/game_state_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/characters/current_map_segment.h"
#include "engine/characters/hero.h"
#include "engine/characters/map_event.h"
#include "engine/data/database_file.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/pictures/picture_segment.h"
#include "tests/engine/game/saves/save_fixture.h"

namespace {

using namespace testing_support;

// The bytes `save` writes of one part.
template <typename Save>
std::vector<std::uint8_t> PartBytes(Save save)
{
    SaveBuffer buffer;
    EXPECT_TRUE(save(buffer));
    return buffer.Written();
}

// One part of a record: values a fresh record does not hold, and whether two records hold the
// same (the bytes a save keeps of it; the replay, which saves never keep, by its values).
struct RecordPart {
    const char* name;
    std::function<void(GameStateRecord&)> fill;
    std::function<bool(const GameStateRecord&, const GameStateRecord&)> same;
};

template <typename Save>
std::function<bool(const GameStateRecord&, const GameStateRecord&)> SameBytes(Save save)
{
    return [save](const GameStateRecord& a, const GameStateRecord& b) {
        return PartBytes([&](SaveBuffer& buffer) { return save(a, buffer); }) ==
               PartBytes([&](SaveBuffer& buffer) { return save(b, buffer); });
    };
}

std::vector<RecordPart> RecordParts()
{
    return {
        {"map",
         [](GameStateRecord& r) {
             CurrentMap& map = r.Map();
             map.links.words.mapNumber = 3;
             map.scrollX = 640;
             map.scrollY = -64;
             map.chipGraphic = "chips.png";
             map.autotileGraphics[2] = "water.png";
             map.flags = {0, 15, 3, 0xFF};
             map.extraValues = {1, -1};
             std::vector<MapEvent> events(2, ConstructMapEvent(map, 3, MapEventRecord{}));
             events[1].cellX = 7;
             events[1].chipName = "event.png";
             ReplaceMapEvents(map, std::move(events));
         },
         SameBytes([](const GameStateRecord& r, SaveBuffer& b) { return SaveCurrentMap(r.Map(), b); })},
        {"interpreter",
         [](GameStateRecord& r) {
             r.interpreter.messageX = 33;
             r.interpreter.toneR = -5;
             r.interpreter.flashTotal = 20;
             r.SetHasData(1);
         },
         SameBytes([](const GameStateRecord& r, SaveBuffer& b) { return SaveInterpreter(r.interpreter, b); })},
        {"variables",
         [](GameStateRecord& r) {
             r.variables.SetVariable(2000000, 7);
             r.variables.SetVariable(2100009, 12);
             r.variables.SetStringVariable(3000002, "text");
             r.variables.commonSelfNumbers = {{1, 2, 3, 4, 5}};
             r.variables.commonSelfStrings = {{"a", "", "c"}};
             r.variables.mapEventSelf = {{}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
         },
         SameBytes([](const GameStateRecord& r, SaveBuffer& b) { return r.variables.SaveVariables(b); })},
        {"hero",
         [](GameStateRecord& r) {
             r.hero.cellX = 14;
             r.hero.chipName = "hero.png";
             r.hero.followers[1].chipName = "follower.png";
             r.hero.trailList = {2, 4, 6};
         },
         SameBytes([](const GameStateRecord& r, SaveBuffer& b) { return SaveHero(r.hero, b); })},
        {"pictures",
         [](GameStateRecord& r) {
             Picture picture;
             picture.number = 5;
             picture.fileName = "picture.png";
             picture.x = 40;
             picture.alpha = 128;
             r.pictures.pictures.push_back(picture);
         },
         SameBytes([](const GameStateRecord& r, SaveBuffer& b) { return SavePictures(r.pictures, b); })},
        {"changeable database",
         [](GameStateRecord& r) {
             r.database.types.resize(3);
             r.database.types[2].descriptors = {1000, 2000};
             r.database.types[2].records.resize(2);
             r.database.types[2].records[1].numbers = {5};
             r.database.types[2].records[1].strings = {"name"};
         },
         SameBytes([](const GameStateRecord& r, SaveBuffer& b) { return SaveChangeableDatabase(r.database, b); })},
        {"replay",
         [](GameStateRecord& r) {
             r.replay.wordA = 0x1234;
             r.replay.runLength = 9;
             ResetReplayRecord(r.replay, 77);
             r.replay.playIndex = 2;
         },
         [](const GameStateRecord& a, const GameStateRecord& b) { return a.replay == b.replay; }},
    };
}

class GameStateRecordTest : public SaveTest {
protected:
    GameStateRecord FreshRecord() { return GameStateRecord(GetSystemDatabase(), GetUserDatabase()); }
    // A record with every part filled.
    static void FillEveryPart(GameStateRecord& record)
    {
        for (const RecordPart& part : RecordParts()) {
            part.fill(record);
        }
    }
};

// The record's variables and map reach the record's own interpreter, changeable database and
// variables, and a write that would reach the running game is dropped.
void ExpectLinkedToItsOwnParts(GameStateRecord& record, const char* which)
{
    EXPECT_EQ(&record.variables.Interpreter(), &record.interpreter) << which;
    EXPECT_EQ(&record.Map().links.mainInterpreter, &record.interpreter) << which;
    EXPECT_EQ(&record.Map().links.variables, &record.variables) << which;
    record.variables.SetStringVariable(1100000000, which);
    EXPECT_EQ(GetDatabaseString(record.database, 0, 0, 0), which) << which;
    const std::int32_t liveVelocity = GetHero().velocityX;
    const std::int64_t dropped = record.variables.DroppedLiveWrites();
    record.variables.SetVariable(9000073, liveVelocity + 5);  // the running hero's velocity
    EXPECT_EQ(record.variables.DroppedLiveWrites(), dropped + 1) << which;
    EXPECT_EQ(GetHero().velocityX, liveVelocity) << which;
}

// A reset slot must not keep anything of the game it held: each part equals a fresh record's.
TEST_F(GameStateRecordTest, ResetLeavesEveryPartAsAFreshRecordHasIt)
{
    const GameStateRecord fresh = FreshRecord();
    GameStateRecord record = FreshRecord();
    for (const RecordPart& part : RecordParts()) {
        part.fill(record);
        ASSERT_FALSE(part.same(record, fresh)) << part.name << ": the filling changed nothing";
    }
    record.Reset();
    for (const RecordPart& part : RecordParts()) {
        EXPECT_TRUE(part.same(record, fresh)) << part.name << " kept the old game's values";
    }
    EXPECT_EQ(record.HasData(), 0);
    ExpectLinkedToItsOwnParts(record, "reset");
}

TEST_F(GameStateRecordTest, ACopyAndAnAssignmentCarryEveryPartOverTheirOwnParts)
{
    GameStateRecord original = FreshRecord();
    FillEveryPart(original);
    GameStateRecord copy = original;
    GameStateRecord assigned = FreshRecord();
    assigned = original;
    for (GameStateRecord* record : {&copy, &assigned}) {
        const char* which = record == &copy ? "copy" : "assigned";
        for (const RecordPart& part : RecordParts()) {
            EXPECT_TRUE(part.same(*record, original)) << which << ": " << part.name;
        }
        // The map is the record's own, over words of its own.
        EXPECT_NE(&record->Map(), &original.Map()) << which;
        EXPECT_NE(&record->Map().links.words, &original.Map().links.words) << which;
        ExpectLinkedToItsOwnParts(*record, which);
    }
    // The copies' writes went to their own databases.
    EXPECT_EQ(GetDatabaseString(original.database, 0, 0, 0), "");
}

}  // namespace
