/*
 * Tests the save file in layers. SaveSlotPath and IsSlotZeroNameAllowed build and screen the
 * file's name. BeginSaveBody, EndSaveBody and WrapSaveFile write a body between markers and put it
 * behind a 20-byte head holding seeds taken from the time. OpenSaveBody, CloseSaveBody and
 * VerifySaveFileOrEnd read it back in that order, and the last one ends the program when its check
 * fails. ReadSaveFile and WriteSaveFile move the bytes to and from disk, with faults injected into
 * the replace steps.
 */
#include "engine/game/saves/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/data_file_codec.h"
#include "platform/files/file_replace.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/save_file_writer.h"

#include <unistd.h>

namespace {

using testing_support::Entries;
using testing_support::MessageRecorder;

// Gives the temporary folder as a drive-letter start directory, through which the reads below
// reach the folder's files.
std::string Start(const testing_support::TempFolder& folder)
{
    return "Z:" + folder.Native();
}

TEST(SaveFileNames, SlotsAndBaseNames)
{
    struct Case {
        std::string start;
        int slot;
        std::string base;
        std::string path;
    };
    // Slots below 10 get a leading zero, and larger slots keep all their digits. Slot 0 uses the
    // base name alone with no number or ".sav". A start directory that already ends in a separator
    // gets none added.
    const Case cases[] = {
        {"Z:\\game", 3, "Save\\SaveData", "Z:\\game\\Save\\SaveData03.sav"},
        {"Z:\\game", 12, "Save\\SaveData", "Z:\\game\\Save\\SaveData12.sav"},
        {"Z:\\game", 100, "Save\\SaveData", "Z:\\game\\Save\\SaveData100.sav"},
        {"Z:\\game", 0, "Save\\System", "Z:\\game\\Save\\System"},
        {"Z:\\", 1, "Save\\SaveData", "Z:\\Save\\SaveData01.sav"},
        // The start directory ends in "ソ" (83 5C): its second byte is no separator.
        {"Z:\\\x83\x5C", 0, "x", "Z:\\\x83\x5C\\x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveSlotPath(c.start, c.slot, c.base), c.path) << c.slot;
    }
}

TEST(SaveFileNames, SlotZeroNamesStayUnderTheStartDirectory)
{
    // Refused names are the empty name, a drive, a leading separator of either kind, a UNC share,
    // and any name with a part that is exactly "..", whichever separator surrounds it.
    const char* const refused[] = {"", "C:\\x", "c:x", "\\x", "/x", "\\\\server\\share\\x", "a/../../x",
                                   "..", "a\\..", "..\\b", "Save/../../etc/passwd", "a\\b\\..\\..\\.."};
    for (const char* name : refused) {
        EXPECT_FALSE(IsSlotZeroNameAllowed(name)) << name;
    }
    // "ソ" (83 5C) followed by ".." is one name, not a separator and a parent.
    const char* const allowed[] = {"Save\\System", "a..b", "...", "x..", "Save/slot", "\x83\x5C..", "a\\.\\b"};
    // Dots inside a name and "." parts are allowed.
    for (const char* name : allowed) {
        EXPECT_TRUE(IsSlotZeroNameAllowed(name)) << name;
    }
}

// A body built by the writer with a given state, read back by the opening and closing.
std::vector<std::uint8_t> WrittenSave(const std::vector<std::uint8_t>& state, std::uint32_t seconds)
{
    SaveBuffer buffer;
    BeginSaveBody(buffer, toolkit::SaveGameName());
    buffer.WriteBytes(state);
    EXPECT_TRUE(EndSaveBody(buffer));
    // Puts the finished body behind a head whose seeds come from `seconds`, and scrambles the body
    // with those seeds.
    WrapSaveFile(buffer, seconds);
    return buffer.Written();
}

TEST(SaveFile, WrittenFileHasTheSeedsOfItsTimeTheHeadAndBothMarkers)
{
    const std::vector<std::uint8_t> state = {1, 2, 3, 4, 5, 6, 7};
    std::vector<std::uint8_t> file = WrittenSave(state, 0);
    // For time 0 the three seeds sit at offsets 0, 3 and 9, with zeros at offsets 6 and 8.
    EXPECT_EQ(file[0], 2);
    EXPECT_EQ(file[3], 226);
    EXPECT_EQ(file[9], 47);
    EXPECT_EQ(file[6], 0);
    EXPECT_EQ(file[8], 0);
    // The same bytes as the toolkit's writer makes from the Parts' layout with those seeds.
    toolkit::SaveBodyParts parts;
    parts.state = state;
    const std::vector<std::uint8_t> plain = toolkit::MakeSaveBody(parts);
    std::vector<std::uint8_t> body(file.begin() + 20, file.end());
    const std::uint8_t seeds[3] = {2, 226, 47};
    // Running the scramble again with the same seeds over the body from offset 20 gives back the
    // plain bytes.
    DataFileCodec(body, 0, static_cast<std::int64_t>(body.size()), 3, seeds, kCodecScramble, nullptr);
    EXPECT_EQ(body, plain);
    EXPECT_EQ(plain[1], 13);  // the name's length with its zero byte
    // Right after the 13-byte name comes the value 99, which the hand-built head below also writes
    // after its name.
    EXPECT_EQ(plain[3 + 13], 99);

    SaveBuffer buffer;
    DataFileHeader header;
    // OpenSaveBody takes ownership of the bytes, checks the head, fills `header` and leaves the
    // reader at the state. Reading exactly the state then lets CloseSaveBody report the file
    // whole.
    ASSERT_EQ(OpenSaveBody(std::move(file), buffer, toolkit::SaveGameName(), header), SaveOpening::kOpened);
    std::vector<std::uint8_t> back(state.size());
    ASSERT_TRUE(buffer.Reader().ReadBytes(back.data(), static_cast<std::int64_t>(back.size())));
    EXPECT_EQ(back, state);
    EXPECT_EQ(CloseSaveBody(buffer), SaveClosing::kWhole);
    // An untouched file passes the check and the call returns. The path appears in the box only
    // when the check fails.
    VerifySaveFileOrEnd(buffer, header, "x");
}

SaveClosing ReadThrough(std::vector<std::uint8_t> file, std::size_t stateBytes, SaveOpening& opening)
{
    SaveBuffer buffer;
    DataFileHeader header;
    opening = OpenSaveBody(std::move(file), buffer, toolkit::SaveGameName(), header);
    if (opening != SaveOpening::kOpened) {
        // A refused opening has no closing to report, so kShort fills the return and callers tell
        // the cases apart by `opening`.
        return SaveClosing::kShort;
    }
    buffer.Reader().Skip(static_cast<std::int64_t>(stateBytes));
    return CloseSaveBody(buffer);
}

TEST(SaveFile, BytesBehindTheLastSegment)
{
    // The bytes behind the game state: the end marker and what follows it. Up to 200 pass.
    struct Case {
        std::size_t behind;
        SaveClosing closing;
    };
    const Case cases[] = {{1, SaveClosing::kWhole}, {2, SaveClosing::kWhole}, {200, SaveClosing::kWhole},
                          {201, SaveClosing::kCorrupt}, {5000, SaveClosing::kCorrupt}};
    for (const Case& c : cases) {
        toolkit::SaveBodyParts parts;
        parts.state = std::vector<std::uint8_t>(40, 9);
        // `behind` includes the end marker, so one fewer extra byte is written. At 201, 200 extra
        // bytes follow the marker and the closing reports kCorrupt.
        parts.trailingBytes = c.behind - 1;
        SaveOpening opening;
        EXPECT_EQ(ReadThrough(toolkit::MakeSaveFile(parts), 40, opening), c.closing) << c.behind;
        EXPECT_EQ(opening, SaveOpening::kOpened);
    }
}

TEST(SaveFile, WrongMarkersAndHeads)
{
    struct Case {
        const char* what;
        toolkit::SaveBodyParts parts;
        SaveOpening opening;
        SaveClosing closing;
    };
    toolkit::SaveBodyParts good;
    good.state = {5, 5, 5};
    std::vector<Case> cases;
    cases.push_back({"good", good, SaveOpening::kOpened, SaveClosing::kWhole});
    Case first{"first marker", good, SaveOpening::kCorrupt, SaveClosing::kShort};
    // A wrong first marker refuses the opening. A wrong end marker is caught only by the closing.
    // A different format number is accepted.
    first.parts.firstMarker = 0x18;
    cases.push_back(first);
    Case end{"end marker", good, SaveOpening::kOpened, SaveClosing::kCorrupt};
    end.parts.endMarker = 0x00;
    cases.push_back(end);
    Case format{"another format number", good, SaveOpening::kOpened, SaveClosing::kWhole};
    format.parts.formatNumber = 7;
    cases.push_back(format);
    for (const Case& c : cases) {
        SaveOpening opening;
        EXPECT_EQ(ReadThrough(toolkit::MakeSaveFile(c.parts), 3, opening), c.closing) << c.what;
        EXPECT_EQ(opening, c.opening) << c.what;
    }
}

TEST(SaveFile, AnotherGamesSaveShowsBothLines)
{
    MessageRecorder messages;
    toolkit::SaveBodyParts parts;
    parts.gameName = system_services::SjisText("別のゲーム");
    SaveOpening opening;
    ReadThrough(toolkit::MakeSaveFile(parts), 0, opening);
    // A file naming a different game gets its own result and one box that quotes the stored game's
    // name.
    EXPECT_EQ(opening, SaveOpening::kOtherGame);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first,
              "新規ゲーム名 セーブエラー\n異なるゲーム「別のゲーム」のセーブデータをロードしようとしました");
}

// The head's length is signed: below 0 or past the data, nothing is read past the file.
TEST(SaveFile, HeadLengthsOutsideTheData)
{
    for (std::int16_t length : {std::int16_t(-1), std::int16_t(-32768), std::int16_t(100), std::int16_t(32767)}) {
        toolkit::ByteWriter w;
        // The head here is eight bytes: marker, length, a one-character name with its zero byte,
        // the value 99, and another 0x19. MakeDataFile adds the 20-byte file head in front.
        w.U8(0x19).I16(length).U8('a').U8(0).U16(99).U8(0x19);
        const std::vector<std::uint8_t> file = toolkit::MakeDataFile(w.Data(), 20);
        SaveBuffer buffer;
        DataFileHeader header;
        MessageRecorder messages;
        EXPECT_EQ(OpenSaveBody(std::vector<std::uint8_t>(file), buffer, toolkit::SaveGameName(), header),
                  SaveOpening::kShort)
            << length;
        // Each of these lengths gives kShort with the overflow set and no box.
        EXPECT_TRUE(buffer.Overflow());
        EXPECT_TRUE(messages.shown.empty());
    }
}

// Every cut of a good file is refused without a read outside it; cuts before the 21st byte end
// before the first marker, without a box.
TEST(SaveFile, CutsAtEveryOffset)
{
    toolkit::SaveBodyParts parts;
    parts.state = std::vector<std::uint8_t>(30, 1);
    const std::vector<std::uint8_t> whole = toolkit::MakeSaveFile(parts);
    MessageRecorder messages;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SaveOpening opening;
        const SaveClosing closing =
            ReadThrough(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)), 30,
                        opening);
        // No cut may both open and close whole.
        EXPECT_NE(opening == SaveOpening::kOpened && closing == SaveClosing::kWhole, true) << size;
        if (size < 21) {
            EXPECT_EQ(opening, SaveOpening::kShort) << size;
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST(SaveFile, PlainFileIsReadWithoutItsCheck)
{
    toolkit::SaveBodyParts parts;
    parts.state = {1, 2, 3};
    toolkit::DataFileSeeds seeds;
    seeds.seeds = {0, 0, 0};
    std::vector<std::uint8_t> file = toolkit::MakeSaveFile(parts, seeds);
    file[2] = 0x77;  // a check byte that matches nothing
    SaveBuffer buffer;
    DataFileHeader header;
    ASSERT_EQ(OpenSaveBody(std::move(file), buffer, toolkit::SaveGameName(), header), SaveOpening::kOpened);
    buffer.Reader().Skip(3);
    ASSERT_EQ(CloseSaveBody(buffer), SaveClosing::kWhole);
    // The check is not applied to this file, so the mismatching byte at offset 2 does not end the
    // program.
    VerifySaveFileOrEnd(buffer, header, "x");
}

TEST(SaveFile, AlteredByteEndsTheProgramWithTheTamperedText)
{
    toolkit::SaveBodyParts parts;
    parts.state = {1, 2, 3};
    std::vector<std::uint8_t> file = toolkit::MakeSaveFile(parts);
    file[20 + 17] ^= 0x40;  // a byte of the state
    SaveBuffer buffer;
    DataFileHeader header;
    ASSERT_EQ(OpenSaveBody(std::move(file), buffer, toolkit::SaveGameName(), header), SaveOpening::kOpened);
    buffer.Reader().Skip(3);
    // The flipped byte leaves every marker and length in place, so opening and closing succeed and
    // only the check finds the change.
    ASSERT_EQ(CloseSaveBody(buffer), SaveClosing::kWhole);
    MessageRecorder messages;
    // ExitTrap turns the program's exit into a thrown ProcessExit carrying the exit code, so the
    // test can go on after it.
    testing_support::ExitTrap trap;
    try {
        VerifySaveFileOrEnd(buffer, header, "Z:\\game\\Save\\SaveData03.sav");
        FAIL() << "went on";
    } catch (const testing_support::ProcessExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first,
              "ファイル Z:\\game\\Save\\SaveData03.sav が改竄されたか、破損している可能性があります。\nロードを中止します。");
}

TEST(SaveFile, CorruptBoxNamesTheSlotWithTwoDigits)
{
    MessageRecorder messages;
    ShowCorruptSaveBox(3, 0);
    // The slot gets at least two digits, so 3 shows as 03 and 120 stays whole. The seconds are
    // printed as given, sign included.
    ShowCorruptSaveBox(120, -5);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].first, "セーブデータ03が破損しています 0秒");
    EXPECT_EQ(messages.shown[1].first, "セーブデータ120が破損しています -5秒");
}

TEST(SaveFile, StateLargerThanTheWritableSizeFailsToEnd)
{
    SaveBuffer buffer;
    BeginSaveBody(buffer, toolkit::SaveGameName());
    // Fills the buffer to exactly its write capacity, leaving no room for what EndSaveBody
    // appends.
    const std::vector<std::uint8_t> block(SaveBuffer::kWriteCapacity - buffer.Written().size(), 0);
    buffer.WriteBytes(block);
    EXPECT_FALSE(EndSaveBody(buffer));
}

TEST(SaveFile, ReadsTellMissingUnreadableAndTooLarge)
{
    testing_support::TempFolder folder;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadSaveFile(Start(folder) + "\\none.sav", bytes), SaveFileRead::kMissing);
    folder.Write("big.sav", std::string(static_cast<std::size_t>(kLargestSaveFile) + 1, 'x'));
    // One byte over kLargestSaveFile is refused, and `bytes` stays empty.
    EXPECT_EQ(ReadSaveFile(Start(folder) + "\\big.sav", bytes), SaveFileRead::kTooLarge);
    EXPECT_TRUE(bytes.empty());
    folder.Write("ok.sav", "abc");
    // The name is asked for in capitals while the file on disk is lower case, and the read still
    // finds it.
    EXPECT_EQ(ReadSaveFile(Start(folder) + "\\OK.SAV", bytes), SaveFileRead::kRead);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    // Root ignores file permissions, so the unreadable case runs only for other users.
    if (::geteuid() != 0) {
        std::filesystem::permissions(folder.Path() / "ok.sav", std::filesystem::perms::none);
        EXPECT_EQ(ReadSaveFile(Start(folder) + "\\ok.sav", bytes), SaveFileRead::kUnreadable);
    }
}

TEST(SaveFile, FreeSpaceTestLeavesTwoHundredBytes)
{
    const std::int64_t size = 100000;
    // With size 100000, 99800 free bytes are enough and 99799 are short. For size 150 even 0 free
    // bytes are enough, since size minus 200 is below 0.
    EXPECT_TRUE(FreeSpaceIsShort(static_cast<std::uint64_t>(size - 201), size));
    EXPECT_FALSE(FreeSpaceIsShort(static_cast<std::uint64_t>(size - 200), size));
    EXPECT_FALSE(FreeSpaceIsShort(0, 150));
}

// A failure at any step of the write: false, the old save unchanged, no temporary, and the
// free-space box exactly when the device was full.
TEST(SaveFile, FailedWriteKeepsTheOldSave)
{
    // Each replace step up to the rename is failed in turn, once as a full device and once as an
    // I/O error.
    for (int step = 0; step <= static_cast<int>(platform::ReplaceStep::kRename); ++step) {
        for (int error : {ENOSPC, EIO}) {
            testing_support::TempFolder folder;
            folder.Write("Save/SaveData03.sav", "old");
            const std::vector<std::uint8_t> file = WrittenSave(std::vector<std::uint8_t>(5000, 3), 7);
            MessageRecorder messages;
            platform::InstallReplaceFaultHook(
                [&](platform::ReplaceStep s) { return static_cast<int>(s) == step ? error : 0; });
            const bool written = WriteSaveFile(SaveSlotPath(Start(folder), 3, kNumberedSaveBase), file, Start(folder));
            // The hook is process-wide, so it is cleared straight after the call to keep any other
            // write from failing through it.
            platform::InstallReplaceFaultHook(nullptr);
            SCOPED_TRACE(testing::Message() << "step " << step << " errno " << error);
            EXPECT_FALSE(written);
            EXPECT_EQ(folder.Read("Save/SaveData03.sav"), "old");
            EXPECT_EQ(Entries(folder.Path() / "Save"), std::vector<std::string>{"SaveData03.sav"});
            EXPECT_EQ(messages.shown.size(), error == ENOSPC ? 1u : 0u);
        }
    }
}

}  // namespace
