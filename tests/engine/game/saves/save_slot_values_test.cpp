// Reading and rewriting single variables of a save slot without loading it into the game.
#include <gtest/gtest.h>

#include "engine/data/random_next.h"
#include "tests/engine/game/saves/save_fixture.h"
#include "tests/support/file_bytes.h"
#include "tools/lib/save_file_writer.h"

namespace {

using namespace testing_support;

class SaveSlotValuesTest : public SaveTest {
protected:
    // Saves the live game with normal variable 0 = `value` and string 0 = `text` to the slot.
    void SaveWith(std::int32_t slot, std::int32_t value, const std::string& text, const std::string& name = "")
    {
        GetVariableStore().SetVariable(2000000, value);
        GetVariableStore().SetStringVariable(3000000, text);
        ASSERT_TRUE(Saves().SaveGameToSlot(slot, true, slot == 0 ? name : std::string(kNumberedSaveBase)));
    }
};

TEST_F(SaveSlotValuesTest, ReadsNumbersAndStringsOfTheSavedGame)
{
    SaveWith(3, 17, "saved");
    GetVariableStore().SetVariable(2000000, 1);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 2000000, ""), 17);
    EXPECT_EQ(Saves().ReadSaveSlotString(3, 3000000, 0, ""), "saved");
    // The running script's own self variables mean nothing in a save.
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 1100001, ""), 0);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 1600001, ""), 0);
    EXPECT_EQ(Saves().ReadSaveSlotString(3, 1600005, 0, ""), "");
    // A slot without a save reads 0 and "".
    EXPECT_EQ(Saves().ReadSaveSlotNumber(8, 2000000, ""), 0);
    EXPECT_EQ(Saves().ReadSaveSlotString(8, 3000000, 0, ""), "");
    EXPECT_EQ(GetVariableStore().GetVariable(2000000), 1);
}

TEST_F(SaveSlotValuesTest, RewriteOfAMissingSlotWritesANewGameWithTheOneValue)
{
    Saves().RewriteSaveSlotNumber(3, 2000010, 55, "");
    ASSERT_TRUE(std::filesystem::exists(FileOf(3)));
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 2000010, ""), 55);
    GameStateRecord* record = Saves().KeptRecord(3, "");
    ASSERT_NE(record, nullptr);
    // A new game's empty changeable database, not the running game's.
    EXPECT_EQ(record->database.types.size(), 1u);
    EXPECT_EQ(record->database.types[0].descriptors, std::vector<std::int32_t>{2000});
    EXPECT_EQ(record->hero.chipName, "");
}

TEST_F(SaveSlotValuesTest, RewriteKeepsTheRestOfTheSaveAndTheNextReadTakesTheFile)
{
    SaveWith(4, 3, "three");
    Saves().RewriteSaveSlotNumber(4, 2000001, 9, "");
    Saves().RewriteSaveSlotString(4, 3000001, "nine", "");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(4, 2000000, ""), 3);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(4, 2000001, ""), 9);
    EXPECT_EQ(Saves().ReadSaveSlotString(4, 3000001, 0, ""), "nine");
    // The file changed behind the manager: the read after a rewrite loads it again.
    Saves().RewriteSaveSlotNumber(4, 2000002, 1, "");
    const std::vector<std::uint8_t> withOne = ReadBytes(FileOf(4));
    SaveWith(4, 30, "thirty");
    const std::vector<std::uint8_t> thirty = ReadBytes(FileOf(4));
    WriteBytes(FileOf(4), withOne);
    Saves().RewriteSaveSlotNumber(4, 2000003, 1, "");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(4, 2000000, ""), 3);
    EXPECT_NE(withOne, thirty);
}

TEST_F(SaveSlotValuesTest, SelfVariablesOfTheRunningEventAreNotRewrittenAsNumbers)
{
    SaveWith(5, 0, "");
    const std::vector<std::uint8_t> before = ReadBytes(FileOf(5));
    Saves().RewriteSaveSlotNumber(5, 1100005, 8, "");
    Saves().RewriteSaveSlotNumber(5, 1600001, 8, "");
    Saves().RewriteSaveSlotString(5, 1600006, "x", "");
    EXPECT_EQ(ReadBytes(FileOf(5)), before);
    // The string twin takes the 1100005 form: a slot without a save gets one.
    Saves().RewriteSaveSlotNumber(6, 1100005, 8, "");
    EXPECT_FALSE(std::filesystem::exists(FileOf(6)));
    Saves().RewriteSaveSlotString(6, 1100005, "x", "");
    EXPECT_TRUE(std::filesystem::exists(FileOf(6)));
}

TEST_F(SaveSlotValuesTest, RewriteNeverWritesIntoTheRunningGame)
{
    SaveWith(6, 0, "");
    InputState& input = GetInputState();
    input.mouseX = 123;
    const std::int32_t cancelKey = input.keyCancel;
    Saves().RewriteSaveSlotNumber(6, 9000071, 400, "");
    Saves().RewriteSaveSlotNumber(6, 9000053, 30, "");
    Saves().RewriteSaveSlotNumber(6, 9000073, 77, "");
    EXPECT_EQ(input.mouseX, 123);
    EXPECT_EQ(input.keyCancel, cancelKey);
    EXPECT_EQ(GetHero().velocityX, 0);
    EXPECT_TRUE(Session().saveRun.droppedWriteLogged);
    // A value kept in the slot's own state is written.
    Saves().RewriteSaveSlotNumber(6, 9000001, 250, "");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(6, 9000001, ""), 250);
    EXPECT_EQ(GetMainInterpreter().messageX, -1);
    // Changeable-database cells go to the slot's database.
    GameDatabase& live = GetChangeableDatabase();
    live.types[0].descriptors = {1000};
    live.types[0].records[0].numbers = {1};
    SaveWith(7, 0, "");
    Saves().RewriteSaveSlotNumber(7, 1100000000, 42, "");
    EXPECT_EQ(live.types[0].records[0].numbers[0], 1);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(7, 1100000000, ""), 42);
}

TEST_F(SaveSlotValuesTest, AFileThatCannotBeTakenIsNeverReplacedByANewGame)
{
    toolkit::SaveBodyParts parts;
    parts.gameName = "another";
    const std::vector<std::uint8_t> other = toolkit::MakeSaveFile(parts);
    WriteBytes(FileOf(2), other);
    Saves().RewriteSaveSlotNumber(2, 2000000, 1, "");
    EXPECT_EQ(ReadBytes(FileOf(2)), other);
    // A damaged one is made anew.
    SaveWith(3, 8, "");
    std::vector<std::uint8_t> damaged = ReadBytes(FileOf(3));
    damaged[20] = 0;  // the first marker, before unscrambling
    WriteBytes(FileOf(3), damaged);
    Saves().RewriteSaveSlotNumber(3, 2000001, 2, "");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 2000001, ""), 2);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(3, 2000000, ""), 0);
}

// Slot 0 is one slot per name: what one name's file holds or lacks never leaks into another.
TEST_F(SaveSlotValuesTest, SlotZeroNamesAreSlotsOfTheirOwn)
{
    SaveWith(0, 1, "", "Save\\A");
    SaveWith(0, 2, "", "Save\\B");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000000, "Save\\A"), 1);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000000, "Save\\B"), 2);
    // A rewrite of A after a read of B writes A's game into A.
    Saves().RewriteSaveSlotNumber(0, 2000001, 5, "Save\\A");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000000, "Save\\A"), 1);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000001, "Save\\A"), 5);
    // After a damaged C, a rewrite into the good B keeps B's game.
    std::vector<std::uint8_t> damaged = ReadBytes(FileOf(0, "Save\\A"));
    damaged.insert(damaged.end(), 400, 1);
    WriteBytes(FileOf(0, "Save\\C"), damaged);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000000, "Save\\C"), 0);
    Saves().RewriteSaveSlotNumber(0, 2000003, 6, "Save\\B");
    EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000000, "Save\\B"), 2);
    EXPECT_EQ(Saves().ReadSaveSlotNumber(0, 2000003, "Save\\B"), 6);
    // The same file named in another case, or with "/", is the same slot.
    EXPECT_TRUE(Saves().IsBad(0, "save/c"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"セーブデータ00が破損しています 0秒"});
}

}  // namespace
